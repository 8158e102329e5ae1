// Today's deal from the menu: the calendar button on every device, the deal it starts, a saved game
// of the day taken up again, the question before another saved game is dropped, and practice once
// the day's game is finished.
#include <cstdlib>
#include <fstream>

#include "core/auto_player.h"
#include "core/daily_deal.h"
#include "core/daily_progress.h"
#include "engine/device.h"
#include "startup_fixture.h"
#include "support/played_games.h"

namespace spectra::e2e {
namespace {

// The same function of the same launch time gives the day the tests expect and, with a day's
// seconds added or taken away, its neighbours.
const std::string TODAY = utcDay(LAUNCH_TIME);

// The comparisons are strict, so boxes that only share an edge do not overlap: xMax 10 beside xMin
// 10 gives false.
bool overlaps(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Call this once the play screen exists, since the scene is used without a check. A view with no
// caption gives an empty string, while a node of another type makes the reference cast throw.
std::string dailyCaption(Launch& game) {
    auto* caption = game.context().scenes().find(S::gameplay)->view().findByName("gameplay.dailyCaption");
    if (caption == nullptr) return "";
    return dynamic_cast<kit::TextGroup&>(*caption).mainText().text();
}

// The extra frame lets the tap take effect before the caller looks for an alert or a fade.
void tapDaily(Launch& game) {
    const auto centre = game.menu().dailyButton().contentBounds().center();
    game.harness().tap(centre.x, centre.y);
    game.harness().frame();
}

TEST(TodaysDeal, TheCalendarButtonFitsEveryDeviceBesideTheMenuButtons) {
    for (const auto& device : engine::deviceProfileNames()) {
        SCOPED_TRACE(device);
        Launch game({.device = device, .settings = returningPlayer()});
        game.toMenu();
        auto& menu = game.menu();
        const engine::Bounds area{0, 0, game.context().contentWidth(), game.context().contentHeight()};
        const auto button = menu.dailyButton().contentBounds();
        const auto caption = menu.view().findByName("dailyButton.caption")->contentBounds();
        // The button's place is fixed from the middle of the content, not from an edge, so the
        // same 120 must hold on narrow and wide devices alike; the bounds checks below show
        // whether it still fits.
        EXPECT_FLOAT_EQ(button.center().x, game.context().centerX() + 120);
        EXPECT_FLOAT_EQ(button.center().y, menu.rateButton().contentBounds().center().y);
        // The caption is a box of its own and may be wider than the button, so it has to pass the
        // same checks.
        for (const auto& box : {button, caption}) {
            EXPECT_GE(box.xMin, area.xMin);
            EXPECT_LE(box.xMax, area.xMax);
            EXPECT_GE(box.yMin, area.yMin);
            EXPECT_LE(box.yMax, area.yMax);
            EXPECT_FALSE(overlaps(box, menu.rateButton().contentBounds()));
            for (auto* other : menu.buttons()) {
                EXPECT_FALSE(overlaps(box, other->box().contentBounds())) << other->name;
            }
        }
        // The page carries the day of the month: the launch is on the 14th.
        EXPECT_EQ(menu.dailyDay().mainText().text(), "14");
        EXPECT_TRUE(button.contains(menu.dailyDay().contentBounds().center()));
    }
}

// The menu of every device with today's deal beside it, for docs/ when asked (SPECTRA_UPDATE_DOCS=1).
TEST(TodaysDeal, MenuScreenshotsOfEveryDevice) {
    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    // Only the exact value 1 writes into the docs; unset or anything else leaves the pictures in
    // the launch's own data folder, so an ordinary run changes nothing in the source tree.
    const bool toDocs = update != nullptr && std::string(update) == "1";
    for (const auto& device : engine::deviceProfileNames()) {
        SCOPED_TRACE(device);
        Launch game({.device = device, .settings = returningPlayer()});
        game.toMenu();
        const auto dir = toDocs ? std::filesystem::path(SPECTRA_DOCS_DIR) / "menu-profiles" : game.dataDir();
        std::filesystem::create_directories(dir);
        std::string error;
        ASSERT_TRUE(game.harness().screenshot((dir / (device + ".png")).string(), &error)) << error;
        // The button is drawn: the page's white shows where the calendar stands.
        game.harness().render();
        const auto page = game.menu().dailyButton().contentBounds().center();
        const auto pixel = game.harness().pixelAt(page.x - 5, page.y + 5);
        // A sum above 600 means the three channels average more than 200, which needs a pale
        // pixel: 220, 220, 220 gives 660 and passes, 255, 200, 100 gives 555 and does not.
        EXPECT_GT(pixel.r + pixel.g + pixel.b, 600);
    }
}

TEST(TodaysDeal, TheButtonDealsTheDaysBoardAndSaysSoOnThePlayScreen) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.context().gameData();  // a game in memory that today's deal must not inherit
    const long started = game.context().mixer().startedCount();
    tapDaily(game);
    EXPECT_GT(game.context().mixer().startedCount(), started) << "the click";
    EXPECT_FALSE(game.context().alerts().isShowing());
    ASSERT_TRUE(game.waitFor(S::gameplay));
    const auto& record = game.context().gameData().Data;
    EXPECT_EQ(record.Public.Day, TODAY);
    // The board is worked out again from the day alone, so this fails if the deal depends on
    // anything left over from the game in memory.
    EXPECT_EQ(record.TileStacks, dailyStacks(TODAY));
    EXPECT_EQ(game.context().gameData().SiteString, dailySites(TODAY, 0));
    EXPECT_EQ(dailyCaption(game), "TODAY'S DEAL");

    // Paused and taken up again from the button: the same game, not a new deal, and no question.
    game.harness().advance(3000);
    // Copied as a number before leaving, because the game data is read again after the return and
    // must not be compared with itself.
    const double played = game.context().gameData().Data.Public.TotalGameTime;
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    tapDaily(game);
    EXPECT_FALSE(game.context().alerts().isShowing());
    ASSERT_TRUE(game.waitFor(S::gameplay));
    EXPECT_EQ(game.context().gameData().Data.Public.Day, TODAY);
    EXPECT_GE(game.context().gameData().Data.Public.TotalGameTime, played) << "its clock goes on";
    // Without this the check above would also pass for a clock that never started, as 0 is not
    // less than 0.
    EXPECT_GT(played, 0);
}

TEST(TodaysDeal, ASavedGameOfTodaysDealIsTakenUpWithoutAQuestion) {
    // The save is written before the game starts, so it is found on disk as it would be after a
    // real restart, unlike the paused game of the test above.
    Launch game({.settings = returningPlayer(), .savedGame = true, .savedDailyDay = TODAY});
    game.toMenu();
    tapDaily(game);
    EXPECT_FALSE(game.context().alerts().isShowing());
    ASSERT_TRUE(game.waitFor(S::gameplay));
    EXPECT_EQ(game.context().gameData().Data.Public.Day, TODAY);
}

TEST(TodaysDeal, AnotherSavedGameIsOnlyDroppedWhenThePlayerSaysSo) {
    // Yesterday's deal counts as another game: it is no longer the deal of the day.
    const std::string yesterday = utcDay(LAUNCH_TIME - 86'400);
    for (const std::string& saved : {std::string(), yesterday}) {
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(saved + (keep ? " enter keeps" : " start today's"));
            Launch game({.settings = returningPlayer(), .savedGame = true, .savedDailyDay = saved});
            game.toMenu();
            tapDaily(game);
            ASSERT_TRUE(game.context().alerts().isShowing());
            ASSERT_NE(game.harness().findText(scenes::MenuScene::DAILY_LOSES_TEXT), nullptr);
            if (keep && saved.empty()) {
                game.harness().advance(400);  // the alert fully faded in
                screenshotForDocs(game, "screen-question-daily.png");
            }
            if (keep) {
                game.harness().key("return");  // the safe answer
            } else {
                ASSERT_TRUE(game.tapAlertButton(scenes::MenuScene::START_DAILY));
            }
            ASSERT_TRUE(game.waitFor(S::gameplay));
            const auto& day = game.context().gameData().Data.Public.Day;
            if (keep) {
                EXPECT_EQ(day.value_or(""), saved);
            } else {
                EXPECT_EQ(day, TODAY);
            }
        }
    }
}

TEST(TodaysDeal, OnceTheDaysGameIsFinishedTheButtonOffersPractice) {
    std::filesystem::path data;
    {
        Launch game({.settings = returningPlayer()});
        data = game.dataDir();
        // The day is marked as finished through the files directly, so the question can be tested
        // without playing a game to its end.
        ASSERT_TRUE(finishDailyGame(game.context().files(), TODAY));
        game.toMenu();
        tapDaily(game);
        ASSERT_TRUE(game.context().alerts().isShowing());
        ASSERT_NE(game.harness().findText(scenes::MenuScene::DAILY_PRACTICE_TEXT), nullptr);
        ASSERT_TRUE(game.tapAlertButton("Cancel"));
        // Waits longer than a fade takes, so a cancelled question that still started a game would
        // be caught.
        game.harness().advance(500);
        EXPECT_EQ(game.current(), S::menu);

        tapDaily(game);
        ASSERT_TRUE(game.tapAlertButton("Practice"));
        ASSERT_TRUE(game.waitFor(S::gameplay));
        EXPECT_EQ(game.context().gameData().Data.Public.Day, TODAY);
        EXPECT_EQ(dailyCaption(game), "TODAY'S DEAL: PRACTICE");
    }
    // The next day's deal is no practice: only that day was finished.
    std::filesystem::remove(data / "gameData.json");
    Launch next({.settings = returningPlayer(), .now = LAUNCH_TIME + 86'400}, data);
    next.toMenu();
    EXPECT_EQ(next.menu().dailyDay().mainText().text(), "15");
    tapDaily(next);
    EXPECT_FALSE(next.context().alerts().isShowing());
    ASSERT_TRUE(next.waitFor(S::gameplay));
    EXPECT_EQ(next.context().gameData().Data.Public.Day, utcDay(LAUNCH_TIME + 86'400));
    EXPECT_EQ(dailyCaption(next), "TODAY'S DEAL");
}

// One word by the computer player, then the end flag's "Yes": the game-over screen follows.
void playOneWordAndEnd(Launch& game) {
    auto& play = dynamic_cast<scenes::gameplay::GameplayScene&>(*game.context().scenes().find(S::gameplay));
    // Built on the first call and shared by later ones, so the word list is read once. The search
    // works on the live stacks and sites, so the word found is one this board can play.
    static const AutoPlayer player(test::wordListText());
    GameData& data = game.context().gameData();
    const auto move = player.FindBestMove(data.Data.TileStacks, data.SiteString);
    ASSERT_TRUE(move);
    // The move goes through the screen's own turn object, so the game ended on the next line is
    // the one on show, with a word played.
    ASSERT_TRUE(AutoPlayer::PlayMove(play.turn(), *move));
    play.turn().EndGame();
    ASSERT_TRUE(game.waitFor(S::gameover));
}

// Call this after the game-over screen has been reached: neither the scene nor the text is checked
// before use.
std::string gameOverKind(Launch& game) {
    auto* kind = game.context().scenes().find(S::gameover)->view().findByName("gameover.kind");
    return dynamic_cast<kit::TextGroup&>(*kind).mainText().text();
}

// A clock before any day the game keeps a deal of (a device that boots at 1970 until it has the
// time) deals nothing: the button says the clock is wrong and no game is written under a day the
// game could not read back; from 2000 on the day's deal is dealt.
TEST(TodaysDeal, AClockBeforeTheFirstDayTheGameKeepsSaysSoAndDealsNothing) {
    struct Case {
        std::int64_t now;
        bool dealt;
    };
    for (const Case& c : {Case{0, false}, Case{946'684'799, false}, Case{946'684'800, true}}) {
        SCOPED_TRACE(utcDay(c.now));
        Launch game({.settings = returningPlayer(), .now = c.now});
        game.toMenu();
        EXPECT_EQ(game.menu().dailyDay().mainText().text() == "?", !c.dealt);
        tapDaily(game);
        if (c.dealt) {
            ASSERT_TRUE(game.waitFor(S::gameplay));
            EXPECT_EQ(game.context().gameData().Data.Public.Day, utcDay(c.now));
            continue;
        }
        ASSERT_NE(game.harness().findText(scenes::MenuScene::DAILY_CLOCK_WRONG_TEXT), nullptr);
        ASSERT_TRUE(game.tapAlertButton("OK"));
        game.harness().advance(1000);
        EXPECT_EQ(game.current(), S::menu);
        EXPECT_FALSE(std::filesystem::exists(game.dataDir() / "gameData.json"));
    }
}

TEST(TodaysDeal, TheFirstFinishedGameOfTheDayCountsAndTheNextIsPractice) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    tapDaily(game);
    ASSERT_TRUE(game.waitFor(S::gameplay));
    playOneWordAndEnd(game);
    EXPECT_EQ(gameOverKind(game), "Today's Deal");
    EXPECT_FALSE(game.context().gameData().Data.Public.Practice);
    // Read back from the files rather than from the game in memory, as this record is what makes
    // the next game of the day practice.
    EXPECT_EQ(countedDailyDay(game.context().files()), TODAY);

    game.back();  // leave without saving the score
    game.harness().frame();
    // The question before leaving is answered if it comes up, but the test does not insist on it;
    // reaching the menu is what counts.
    if (game.context().alerts().isShowing()) {
        ASSERT_TRUE(game.tapAlertButton("Leave"));
    }
    ASSERT_TRUE(game.waitFor(S::menu));
    tapDaily(game);
    // Today's game was finished above, so the button now asks first, and the second game starts
    // only from this answer.
    ASSERT_TRUE(game.tapAlertButton("Practice"));
    ASSERT_TRUE(game.waitFor(S::gameplay));
    playOneWordAndEnd(game);
    EXPECT_EQ(gameOverKind(game), "Practice");
    EXPECT_TRUE(game.context().gameData().Data.Public.Practice) << "so the service never ranks it";
    EXPECT_EQ(countedDailyDay(game.context().files()), TODAY);
}

TEST(TodaysDeal, ThePageTurnsAtMidnightUtcWhileTheGameRuns) {
    Launch game({.settings = returningPlayer(), .now = 1'700'006'399});  // 23:59:59 UTC on the 14th
    game.toMenu();
    EXPECT_EQ(game.menu().dailyDay().mainText().text(), "14");
    game.tapMenu("About");
    ASSERT_TRUE(game.waitFor(S::about));
    // One second takes the clock to 1'700'006'400, which is 19676 times 86'400 and so the first
    // second of a UTC day. The clock moves only when told to: the intro's 8.1 seconds have already
    // run, and the page still said 14.
    game.clock().advance(1);
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    EXPECT_EQ(game.menu().dailyDay().mainText().text(), "15");
}

}  // namespace
}  // namespace spectra::e2e
