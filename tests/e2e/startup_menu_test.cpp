// The main menu as a player meets it: its layout on two content sizes, Continue and the new-game
// road, the buttons' press tracking, feedback and rating, and the rain behind it.
#include <fstream>

#include "engine/image.h"
#include "scenes/loading/loading.h"
#include "startup_fixture.h"
#include "support/frame_check.h"

namespace spectra::e2e {
namespace {

// Each device gets its own launch, and every expected position is worked out from the centre of
// its content. The title row, for one, must sit at 240 - 168 = 72 on the 480 high screen and at
// 285 - 168 = 117 on the 570 high one, so a row pinned to the top edge would fail on one of them.
TEST(MainMenu, LayoutOnBothContentSizes) {
    const std::pair<const char*, float> devices[] = {{"iphone", 480}, {"android-tall", 570}};
    for (const auto& [device, height] : devices) {
        SCOPED_TRACE(device);
        Launch game({.device = device, .settings = returningPlayer()});
        game.toMenu();
        // Everything below is measured from half this height, so a wrong height ends the test here
        // instead of failing on every tile and button.
        ASSERT_EQ(game.context().contentHeight(), height);
        const float cx = 160, cy = height / 2;
        auto& menu = game.menu();

        // S P E C T R A, 27 apart, then T I L E S 50 further on; centred; tilt alternating on
        // across both words; colours from red again at each word.
        const char* colours[] = {"red",    "yellow", "green",  "purple", "blue",   "red",
                                 "yellow", "red",    "yellow", "green",  "purple", "blue"};
        // Offsets from the first tile. The eighth is 162 + 50 = 212 and the last 320, so a row
        // starting at cx - 160 runs from 0 to 320 and is even about the centre.
        const float xs[] = {0, 27, 54, 81, 108, 135, 162, 212, 239, 266, 293, 320};
        auto& title = menu.title();
        // The loop indexes twelve children and twelve entries of each table, so the count has to
        // hold before it starts.
        ASSERT_EQ(title.numChildren(), 12u);
        for (std::size_t i = 0; i < 12; ++i) {
            auto& tile = title.child(i);
            EXPECT_FLOAT_EQ(tile.x, cx - 160 + xs[i]) << i;
            EXPECT_FLOAT_EQ(tile.y, cy - 168) << i;
            EXPECT_FLOAT_EQ(tile.rotation, i % 2 == 0 ? -15 : 15) << i;
            // The face is the tile's second child. These are casts to references, so a child of
            // another type throws and fails the test rather than handing on a null.
            auto& face = dynamic_cast<engine::Image&>(dynamic_cast<engine::Group&>(tile).child(1));
            EXPECT_EQ(face.imageName(),
                      game.context().theme().GetThemeImage(std::string("tile.") + colours[i]))
                << i;
        }

        const char* labels[] = {"New Game", "Continue", "High Score", "Instructions",
                                "Settings", "Feedback", "About"};
        // Exit is an extra button after the seven labelled ones, so it only changes the count
        // here; the loop below covers the seven.
        const std::size_t exit = game.app().device().isAndroidFamily() ? 1 : 0;
        ASSERT_EQ(menu.buttons().size(), std::size(labels) + exit);
        for (std::size_t i = 0; i < std::size(labels); ++i) {
            auto* button = menu.buttons()[i];
            ASSERT_EQ(button->name, labels[i]);
            const auto box = button->box().contentBounds();
            EXPECT_FLOAT_EQ(box.center().x, cx) << labels[i];
            // Rows are 44 apart and boxes 30 high, which leaves 14 between them. On the 480 high
            // screen the first centre is at 240 - 116 = 124 and the seventh at 124 + 264 = 388.
            EXPECT_FLOAT_EQ(box.center().y, cy - 116 + 44 * static_cast<float>(i)) << labels[i];
            EXPECT_FLOAT_EQ(box.width(), 120);
            EXPECT_FLOAT_EQ(box.height(), 30);
            EXPECT_FLOAT_EQ(button->box().cornerRadius, 8);
            EXPECT_FLOAT_EQ(button->box().strokeWidth, 2);
            EXPECT_FLOAT_EQ(button->box().alpha, 0.75f);
            EXPECT_EQ(button->box().fillColor, game.context().theme().color("option.fill"));
            EXPECT_EQ(button->label().mainText().style().fontSize, 19);
            EXPECT_EQ(button->label().mainText().style().color, game.context().theme().color("text"));
            EXPECT_NE(button->label().shadowText(), nullptr);
            // Every label stays inside its outline, however wide the face runs.
            const auto label = button->label().mainText().contentBounds();
            // The 4 is the 2 wide stroke counted on both sides, so a label must be narrower than
            // 116.
            EXPECT_LT(label.width(), box.width() - 4) << labels[i];
        }
        const auto rate = menu.rateButton().contentBounds();
        EXPECT_FLOAT_EQ(rate.center().x, cx - 120);
        EXPECT_FLOAT_EQ(rate.center().y, cy + 205);
        EXPECT_FLOAT_EQ(rate.width(), 32);
    }
}

// The device itself is asked whether it belongs to the family, and the menu has to agree with it.
// Looking up a choice the menu does not have gives null, which is how the missing button is
// recognised.
TEST(MainMenu, ExitOnlyOnTheAndroidFamily) {
    for (const auto* device : {"android", "kindle-fire", "nook", "ipad", "desktop"}) {
        SCOPED_TRACE(device);
        Launch game({.device = device, .settings = returningPlayer()});
        game.toMenu();
        const bool android = game.app().device().isAndroidFamily();
        EXPECT_EQ(game.menu().button(scenes::MenuChoice::Exit) != nullptr, android);
        if (android) {
            // Exit takes the eighth row, seven steps of 44 below the first, which puts it 192
            // under the centre.
            EXPECT_FLOAT_EQ(game.menu().button(scenes::MenuChoice::Exit)->y, game.context().centerY() - 116 + 44 * 7);
        }
    }
}

TEST(MainMenu, WithoutASavedGameContinueIsDimmedAndDeadAndNewGameGoesStraightToLoading) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    auto* continueButton = game.menu().button(scenes::MenuChoice::Continue);
    EXPECT_FLOAT_EQ(continueButton->alpha, 0.3f);
    // Taken once the menu is up, so sounds from before the tap do not matter. The number is
    // compared for equality because a single click would already raise it.
    const long started = game.context().mixer().startedCount();
    game.tapMenu("Continue");
    EXPECT_FALSE(game.fading());
    EXPECT_EQ(game.context().mixer().startedCount(), started) << "not even the click";

    game.context().gameData();  // a game in memory that the new game must not inherit
    game.tapMenu("New Game");
    EXPECT_FALSE(game.context().alerts().isShowing());
    EXPECT_TRUE(game.fading());
    // Read straight after the tap, before the loading screen is waited for: the old game has to be
    // gone by the time the fade begins, not at some later point on the road.
    EXPECT_FALSE(game.context().core().hasGameData());
    ASSERT_TRUE(game.waitFor(S::loading));
    // Reaching the loading screen does not end the navigation; the flag is still set while the
    // player is on the way to the play screen.
    EXPECT_TRUE(game.context().navigator().isNavigating());
}

// The light follows the file as it stands when the menu is shown, so each change to the file is
// made on the About screen and followed by a return to the menu.
TEST(MainMenu, ContinueIsLitExactlyWhileTheSaveFileExists) {
    Launch game({.settings = returningPlayer(), .savedGame = true});
    game.toMenu();
    EXPECT_FLOAT_EQ(game.menu().button(scenes::MenuChoice::Continue)->alpha, 1);
    // Gone while the player was away: dimmed on the next visit.
    game.tapMenu("About");
    ASSERT_TRUE(game.waitFor(S::about));
    std::filesystem::remove(game.dataDir() / "gameData.json");
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    EXPECT_FLOAT_EQ(game.menu().button(scenes::MenuChoice::Continue)->alpha, 0.3f);
    // An empty object is enough to light the button: its presence on disk is what counts here, not
    // whether it holds a playable game.
    std::ofstream(game.dataDir() / "gameData.json") << "{}";
    game.tapMenu("About");
    ASSERT_TRUE(game.waitFor(S::about));
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    EXPECT_FLOAT_EQ(game.menu().button(scenes::MenuChoice::Continue)->alpha, 1);
}

// The question names what a new game costs, each answer says what it does, and Enter (the first
// answer) keeps the saved game.
TEST(MainMenu, NewGameWithASavedGameAsksAndEachAnswerDoesItsOwnThing) {
    using M = scenes::MenuScene;
    // Enter and KeepPlaying must end alike but arrive by different ways, the keyboard and a tap.
    // Dismiss closes the alert without choosing either button.
    enum class Answer { Enter, KeepPlaying, StartNew, Dismiss };
    for (const auto answer : {Answer::Enter, Answer::KeepPlaying, Answer::StartNew, Answer::Dismiss}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Launch game({.settings = returningPlayer(), .savedGame = true});
        game.toMenu();
        // The address is kept so that the later checks can tell that the very same game object is
        // still in use, not merely an equal one.
        GameData* inMemory = &game.context().gameData();
        game.tapMenu("New Game");
        game.harness().frame();
        ASSERT_TRUE(game.context().alerts().isShowing());
        ASSERT_NE(game.harness().findText(M::NEW_GAME_LOSES_TEXT), nullptr);
        EXPECT_EQ(game.harness().findText("No"), nullptr) << "no answer leaves the player to guess";
        EXPECT_FALSE(game.fading());
        if (answer == Answer::Enter) {
            game.harness().advance(400);  // the alert fully faded in
            screenshotForDocs(game, "screen-question-new-game.png");
        }

        if (answer == Answer::Enter || answer == Answer::KeepPlaying) {
            if (answer == Answer::Enter) {
                game.harness().key("return");
            } else {
                ASSERT_TRUE(game.tapAlertButton(M::KEEP_PLAYING));
                EXPECT_TRUE(game.fading());
            }
            EXPECT_EQ(&game.context().gameData(), inMemory) << "the game is continued, not dropped";
            EXPECT_TRUE(std::filesystem::exists(game.dataDir() / "gameData.json"));
            ASSERT_TRUE(game.waitFor(S::loading));
        } else if (answer == Answer::StartNew) {
            ASSERT_TRUE(game.tapAlertButton(M::START_NEW_GAME));
            EXPECT_TRUE(game.fading());
            // Asked through hasGameData() because gameData() itself puts a game in memory, and
            // calling it here would undo what is being checked.
            EXPECT_FALSE(game.context().core().hasGameData()) << "the next game starts from a fresh one";
            ASSERT_TRUE(game.waitFor(S::loading));
        } else {
            ASSERT_TRUE(game.context().alerts().dismiss());
            // Half a second gives a wrongly started change of screen time to show itself before
            // the menu is checked.
            game.harness().advance(500);
            EXPECT_EQ(game.current(), S::menu);
            EXPECT_FALSE(game.fading());
            EXPECT_EQ(&game.context().gameData(), inMemory);
        }
    }
}

// The press is played as separate down, move and up steps, since the colours between them are what
// is tested. The box is 120 by 30, so its edges lie 60 to the side of the centre and 15 above and
// below it.
TEST(MainMenu, APressLightsTheButtonAndSlidingOffBeforeLiftingRunsNothing) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    auto* button = game.menu().button(scenes::MenuChoice::Settings);
    const auto centre = button->box().contentBounds().center();
    const auto text = game.context().theme().color("text");
    const auto touch = game.context().theme().color("option.touch");
    const long started = game.context().mixer().startedCount();

    game.harness().touchDown(centre.x, centre.y);
    EXPECT_GT(game.context().mixer().startedCount(), started) << "the click sounds at the touch";
    EXPECT_EQ(button->box().strokeColor, touch);
    EXPECT_EQ(button->label().mainText().style().color, touch);
    // One short of the right edge (59 of 60) and one short of the bottom edge (14 of 15), so this
    // is still a hit.
    game.harness().touchMove(centre.x + 59, centre.y + 14);
    EXPECT_EQ(button->box().strokeColor, touch) << "still inside the box";
    // One past the right edge, with the height back at the centre, so the side alone decides.
    game.harness().touchMove(centre.x + 61, centre.y);
    EXPECT_EQ(button->box().strokeColor, text);
    EXPECT_EQ(button->label().mainText().style().color, text);
    // Now the bottom edge alone: 16 is one past 15, while the sideways position is back in the
    // middle.
    game.harness().touchMove(centre.x, centre.y + 16);
    EXPECT_EQ(button->box().strokeColor, text);
    game.harness().touchUp(centre.x, centre.y + 16);
    game.harness().advance(500);
    EXPECT_EQ(game.current(), S::menu) << "lifted outside: no action";

    // Back on it before lifting: it acts.
    game.harness().touchDown(centre.x, centre.y);
    game.harness().touchMove(centre.x + 80, centre.y);
    game.harness().touchMove(centre.x - 50, centre.y - 10);
    EXPECT_EQ(button->box().strokeColor, touch);
    game.harness().touchUp(centre.x - 50, centre.y - 10);
    // The highlight goes at the lift even though the action runs, so the button is not left lit
    // while the screen fades.
    EXPECT_EQ(button->box().strokeColor, text);
    EXPECT_TRUE(game.fading());
    EXPECT_TRUE(game.context().navigator().isNavigating());
    EXPECT_TRUE(game.waitFor(S::settings));
}

TEST(MainMenu, FeedbackOpensTheMailFormAndTheMenuStays) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.tapMenu("Feedback");
    // The count is asserted first because the next check reads the first entry, which does not
    // exist if nothing was opened.
    ASSERT_EQ(game.opened().size(), 1u);
    EXPECT_EQ(game.opened()[0],
              "mailto:" + scenes::buildFeedbackAddress() + "?subject=Spectra%20Tiles%20Feedback");
    EXPECT_FALSE(game.fading());
    EXPECT_FALSE(game.context().navigator().isNavigating());
}

TEST(MainMenu, TheRateButtonOpensTheRatePageAndMarksRatedEvenIfThePlayerDoesNotRate) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    const auto rate = game.menu().rateButton().contentBounds().center();
    game.harness().tap(rate.x, rate.y);
    ASSERT_EQ(game.opened().size(), 1u);
    EXPECT_EQ(game.opened()[0], "https://store.example/rate");
    // The tap alone sets the flag. Nothing in this test stands for a rating being given.
    EXPECT_TRUE(game.context().settings().getRateClicked());
}

// Where nothing can be opened the player is told so, and the menu stays.
TEST(MainMenu, FeedbackAndRateSayWhenNothingCanBeOpened) {
    // One row of the table: how the game is launched, which of the two buttons is pressed, and the
    // text the alert must then show.
    struct Case {
        LaunchOptions options;
        bool feedback;  // else the rate button
        const char* message;
    };
    LaunchOptions noMail{.settings = returningPlayer(), .systemOpens = false};
    LaunchOptions noStore{.settings = returningPlayer(), .ratePage = ""};
    LaunchOptions failsLater{.settings = returningPlayer(), .failsLater = true};
    for (const Case& c : {Case{noMail, true, scenes::MenuScene::NO_MAIL_TEXT},
                          Case{noMail, false, scenes::MenuScene::NO_STORE_TEXT},
                          Case{noStore, false, scenes::MenuScene::NO_STORE_TEXT},
                          Case{failsLater, true, scenes::MenuScene::NO_MAIL_TEXT},
                          Case{failsLater, false, scenes::MenuScene::NO_STORE_TEXT}}) {
        SCOPED_TRACE(c.message);
        Launch game(c.options);
        game.toMenu();
        if (c.feedback) {
            game.tapMenu("Feedback");
        } else {
            const auto rate = game.menu().rateButton().contentBounds().center();
            game.harness().tap(rate.x, rate.y);
        }
        // The wait comes before the alert is looked for, so a failure that is reported some time
        // after the tap is caught as well as one known at once.
        game.harness().advance(500);
        ASSERT_TRUE(game.context().alerts().isShowing());
        EXPECT_NE(game.harness().findText(c.message), nullptr);
        EXPECT_TRUE(game.opened().empty());
        ASSERT_TRUE(game.tapAlertButton("OK"));
        EXPECT_EQ(game.current(), "menu");
    }
}

// The prompt comes once the local table holds five games, once per install, whatever the answer.
TEST(MainMenu, RatePromptAfterTheFifthScoreOnce) {
    // Both answers are run from a fresh launch, because either of them sets the flag that is
    // checked at the end.
    for (const bool rate : {true, false}) {
        SCOPED_TRACE(rate);
        Launch game({.settings = returningPlayer()});
        PublicRecord record;
        record.TotalScore = 120;
        int done = 0;
        std::vector<engine::Subscription> answers;
        for (int i = 0; i < 4; ++i)
            answers.push_back(game.context().scoreManager().AddScore("Ann", record, [&] { ++done; }).answer);
        game.toMenu();
        // All four additions have reported back by now, so the missing prompt below is due to the
        // count and not to scores still on their way.
        EXPECT_EQ(done, 4);
        EXPECT_FALSE(game.context().alerts().isShowing()) << "four scores: no prompt";

        answers.push_back(game.context().scoreManager().AddScore("Ann", record, [&] { ++done; }).answer);
        // The fifth score arrives while the menu is already showing, so the test leaves and comes
        // back to give the menu a new visit on which to ask.
        game.tapMenu("About");
        ASSERT_TRUE(game.waitFor(S::about));
        game.back();
        ASSERT_TRUE(game.waitFor(S::menu));
        game.harness().frame();
        ASSERT_TRUE(game.context().alerts().isShowing());
        ASSERT_NE(game.harness().findText(
                      "You have been playing the game for awhile now, please take the time to rate the app."),
                  nullptr);
        ASSERT_TRUE(game.tapAlertButton(rate ? "Rate" : "Not now"));
        // Only "Rate" opens a page, yet the flag checked next is set by "Not now" too.
        EXPECT_EQ(game.opened().size(), rate ? 1u : 0u);
        EXPECT_TRUE(game.context().settings().getRateClicked());

        // The table still holds five scores on this visit, so the count by itself would bring the
        // prompt up again.
        game.tapMenu("About");
        ASSERT_TRUE(game.waitFor(S::about));
        game.back();
        ASSERT_TRUE(game.waitFor(S::menu));
        game.harness().frame();
        EXPECT_FALSE(game.context().alerts().isShowing()) << "once only";
    }
}

// A page in a browser has no store: no star to rate it, and no prompt after the fifth score.
TEST(MainMenu, TheBrowserHasNoRateStarAndNoPrompt) {
    Launch game({.device = "browser", .settings = returningPlayer()});
    PublicRecord record;
    record.TotalScore = 120;
    std::vector<engine::Subscription> answers;
    // All five scores go in before the menu is first shown, so that first visit already meets the
    // count that prompts elsewhere.
    for (int i = 0; i < 5; ++i) answers.push_back(game.context().scoreManager().AddScore("Ann", record, [] {}).answer);
    game.toMenu();
    game.harness().frame();
    EXPECT_FALSE(game.context().alerts().isShowing());
    EXPECT_FALSE(game.menu().rateButton().isVisible);
    // The hidden star still has bounds, so the tap lands exactly where it would be and shows that
    // it takes no touch while invisible.
    const auto star = game.menu().rateButton().contentBounds().center();
    game.harness().tap(star.x, star.y);
    game.harness().frame();
    EXPECT_TRUE(game.opened().empty());
    EXPECT_FALSE(game.context().alerts().isShowing());
}

TEST(MainMenu, TheRainFallsWhileShownAndIsGoneOnLeaving) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    auto& rain = game.menu().rain();
    // Four whole steps of 450 ms fit into 2000 (the fourth ends at 1800, a fifth at 2250), and
    // none of the four has fallen out of the count yet.
    game.harness().advance(2000);
    EXPECT_TRUE(rain.isRunning());
    EXPECT_EQ(rain.falling(), 4u) << "one every 450 ms";
    auto* layer = dynamic_cast<engine::Group*>(game.harness().findByName("rain"));
    ASSERT_NE(layer, nullptr);
    // The rain's own count and the objects on its layer must agree, here and after leaving, or
    // tiles would be left behind on the screen.
    EXPECT_EQ(layer->numChildren(), 4u);
    ASSERT_TRUE(layer->clip.has_value()) << "inside the rain mask";

    game.tapMenu("Settings");
    ASSERT_TRUE(game.waitFor(S::settings));
    // The rain and its layer are read through the reference and pointer taken before leaving, so
    // this relies on the menu being kept while the settings screen shows.
    EXPECT_FALSE(rain.isRunning());
    EXPECT_EQ(rain.falling(), 0u);
    EXPECT_EQ(layer->numChildren(), 0u);

    // Switched off while away: no rain on the next visit.
    game.context().settings().SetAnimateMenu(false);
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    // Long enough for six tiles at one every 450 ms, so an empty layer means that the rain never
    // started.
    game.harness().advance(3000);
    EXPECT_FALSE(rain.isRunning());
    EXPECT_EQ(layer->numChildren(), 0u);
}

}  // namespace

// While the rain falls only the tiles' paths are drawn again, and the frame is the one a full
// drawing gives, pixel for pixel, at every device's scale (whole, fractional, scaled images).
class RainFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(RainFrames, RedrawOnlyWhereTheRainFallsAndLookAsDrawnWhole) {
    Launch game({.device = GetParam(), .settings = returningPlayer()});
    game.toMenu();
    // By now tiles are already falling, so the compared frames have something moving in them from
    // the first.
    game.harness().advance(1500);
    // Without partial redraw there would be nothing to set against the whole drawing, so the test
    // stops here.
    ASSERT_TRUE(game.app().partialRedraw()) << "the headless output is SDL's software renderer";
    std::uint64_t redrawn = 0, total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        game.harness().frame();
        const test::FrameCheck check = test::partAgainstWhole(game.app());
        // Stops at the first frame with a differing pixel, so the message names where the two
        // drawings parted.
        ASSERT_EQ(check.differing, 0u) << "frame " << frame << ", at" << check.first;
        redrawn += check.redrawn;
        total += check.total;
    }
    // Guards the limit below, which a run that redrew nothing at all would also meet.
    EXPECT_GT(redrawn, 0u);
    // The limit is on the sum of all sixty frames, so a single busy frame may go over a quarter as
    // long as the average stays under it.
    EXPECT_LT(redrawn, total / 4) << "the still menu is not drawn again";
}

// The profile name becomes part of the test's name, where GoogleTest accepts only letters, digits
// and underscores. A profile with a hyphen, such as "android-tall", would need converting in the
// lambda first.
INSTANTIATE_TEST_SUITE_P(Profiles, RainFrames, ::testing::Values("desktop", "iphone", "ipad", "nook"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace spectra::e2e
