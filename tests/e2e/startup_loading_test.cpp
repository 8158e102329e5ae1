// The loading screen's two roads: on to the play screen (reading the word list on the first game of
// a run only, refusing to deal without one) and back to a rebuilt settings screen after a theme change.
#include "engine/image.h"
#include "scenes/loading/loading.h"
#include "startup_fixture.h"

namespace spectra::e2e {
namespace {

// Starts a new game from the menu, declining a saved one if the menu asks.
void newGame(Launch& game) {
    game.tapMenu("New Game");
    game.harness().frame();
    if (game.context().alerts().isShowing()) {
        ASSERT_TRUE(game.tapAlertButton(scenes::MenuScene::START_NEW_GAME));
    }
}

// The second game is compared with the first in two ways: the dictionary must be the same object,
// and its word count must not have grown. The address alone would not do, since reading again into
// the same object leaves it unchanged.
TEST(LoadingScreen, TheSecondGameOfARunDoesNotReadTheWordListAgain) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    EXPECT_FALSE(game.context().hasDictionary()) << "not before the first game";
    newGame(game);
    ASSERT_TRUE(game.waitFor(S::loading));
    // The cast gives null both when no loading screen exists and when another type stands under
    // that name, so the one check below covers both.
    auto* loading = dynamic_cast<scenes::LoadingScene*>(game.context().scenes().find(S::loading));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->loadingMessage().isVisible);
    EXPECT_FALSE(loading->themeMessage().isVisible);
    // L O A D I N G: purple and yellow by turns, tilted -15 and +15 by turns, 24.5 apart, the first
    // 135 left of and 168 above the centre.
    auto* title = dynamic_cast<engine::Group*>(loading->view().findByName("title"));
    ASSERT_NE(title, nullptr);
    // This must be fatal, since the loop below indexes children 0 to 6.
    ASSERT_EQ(title->numChildren(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        auto& tile = dynamic_cast<engine::Group&>(title->child(i));
        // The first tile sits at x = 25 and the last at 25 + 6 * 24.5 = 172.
        EXPECT_FLOAT_EQ(tile.x, 160 - 135 + 24.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(tile.y, 240 - 168);
        EXPECT_FLOAT_EQ(tile.rotation, i % 2 == 0 ? -15 : 15);
        // A cast to a reference throws when the child is not an Image, so a changed tile structure
        // fails the test instead of giving a null pointer.
        auto& face = dynamic_cast<engine::Image&>(tile.child(1));
        EXPECT_EQ(face.imageName(),
                  game.context().theme().GetThemeImage(i % 2 == 0 ? "tile.purple" : "tile.yellow"));
    }
    ASSERT_TRUE(game.waitFor(S::gameplay));
    ASSERT_TRUE(game.context().dictionaryLoaded());
    const DictionaryHelper* first = &game.context().dictionary();
    const auto words = first->wordCount();
    // A floor on the count keeps the comparison at the end meaningful: with an empty list, 0 would
    // equal 0 after any number of reads.
    EXPECT_GT(words, 50'000u);

    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    newGame(game);
    ASSERT_TRUE(game.waitFor(S::gameplay));
    EXPECT_EQ(&game.context().dictionary(), first);
    EXPECT_EQ(first->wordCount(), words) << "a second read would have appended the list again";
}

// Records what the loading screen hands on, in place of the play screen; it takes the back key.
class ArrivalRecorder : public scenes::Screen<scenes::gameplay::GameplayParams> {
  public:
    // The list belongs to the test and is held by reference, so its entries outlast each recorder
    // screen.
    ArrivalRecorder(scenes::GameContext& context, std::vector<bool>& arrivals)
        : context_(context), arrivals_(arrivals) {}
    // Only the Will phase records, which gives one entry per visit although show runs for more
    // than one phase. The Did phase reports the arrival to the navigator, which this screen must
    // do itself in the play screen's place.
    void show(engine::ScenePhase phase) override {
        if (phase == engine::ScenePhase::Will) arrivals_.push_back(params().isNewGame);
        if (phase == engine::ScenePhase::Did) context_.navigator().arrived();
    }

  private:
    scenes::GameContext& context_;
    std::vector<bool>& arrivals_;
};

TEST(LoadingScreen, HandsIsNewGameOnUnchanged) {
    Launch game({.settings = returningPlayer(), .savedGame = true});
    std::vector<bool> arrivals;
    game.context().scenes().add(S::gameplay,
                                [&] { return std::make_unique<ArrivalRecorder>(game.context(), arrivals); });
    game.toMenu();
    game.tapMenu("Continue");
    ASSERT_TRUE(game.waitFor(S::gameplay));
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    game.tapMenu("New Game");
    game.harness().frame();
    ASSERT_TRUE(game.tapAlertButton(scenes::MenuScene::KEEP_PLAYING));
    ASSERT_TRUE(game.waitFor(S::gameplay));
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    game.tapMenu("New Game");
    game.harness().frame();
    ASSERT_TRUE(game.tapAlertButton(scenes::MenuScene::START_NEW_GAME));
    ASSERT_TRUE(game.waitFor(S::gameplay));
    const std::vector<bool> expected = {false, false, true};
    EXPECT_EQ(arrivals, expected);
}

// The resource folder is declared before the launch, so it is removed only after the game has been
// destroyed.
TEST(LoadingScreen, WithoutAWordListNoGameIsDealtAndThePlayerIsToldSo) {
    test::TempDir resources;
    // Only these three folders are linked in, so pictures, fonts and sounds are found while the
    // word list is not.
    for (const char* part : {"graphics", "fonts", "audio"}) {
        std::filesystem::create_directory_symlink(std::filesystem::path(SPECTRA_SOURCE_ASSETS) / part,
                                                  resources.path() / part);
    }
    Launch game({.settings = returningPlayer(), .resources = resources.path()});
    game.toMenu();
    // The second pass shows that a failed read is not remembered as a finished one: the player is
    // refused and told again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        game.tapMenu("New Game");
        ASSERT_TRUE(game.waitFor(S::loading));
        // The alert must be up within 150 ms of the screen being fully shown, and the screen must
        // wait there until "OK" is tapped.
        game.harness().advance(150);
        ASSERT_TRUE(game.context().alerts().isShowing());
        EXPECT_NE(game.harness().findText(scenes::LoadingScene::WORD_LIST_TEXT), nullptr);
        EXPECT_EQ(game.current(), S::loading);
        ASSERT_TRUE(game.tapAlertButton("OK"));
        ASSERT_TRUE(game.waitFor(S::menu));
        EXPECT_EQ(game.context().scenes().find(S::gameplay), nullptr) << "no play screen was made";
        EXPECT_FALSE(game.context().dictionaryLoaded());
    }
}

// Letters typed from the moment the loading screen fades in to the play screen fully shown all reach
// the word: nothing is lost to the screens on the way.
TEST(LoadingScreen, LettersTypedWhileAContinuedGameComesInReachTheWord) {
    Launch game({.settings = returningPlayer(), .savedGame = true});
    game.toMenu();
    game.tapMenu("Continue");
    ASSERT_TRUE(game.waitFor(S::gameplay));
    // Three letters of the board's tops, one from each of three stacks.
    std::string letters;
    for (int stack : {0, 7, 19})
        letters += static_cast<char>(
            std::tolower(game.context().gameData().Data.TileStacks.at(stack).front().character));
    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));

    game.tapMenu("Continue");
    engine::Harness& h = game.harness();
    h.advance(300);  // the loading screen fading in
    ASSERT_TRUE(game.fading());
    h.key(std::string(1, letters[0]));
    ASSERT_TRUE(game.waitFor(S::loading));
    h.key(std::string(1, letters[1]));
    while (!game.fading()) h.frame();
    h.advance(250);  // the play screen fading in
    ASSERT_TRUE(game.fading());
    h.key(std::string(1, letters[2]));
    ASSERT_TRUE(game.waitFor(S::gameplay));
    h.frame();
    std::string word;
    for (const auto& tile : game.context().gameData().Word)
        word += static_cast<char>(std::tolower(tile.character));
    std::string sortedWord = word, sortedLetters = letters;
    std::sort(sortedWord.begin(), sortedWord.end());
    std::sort(sortedLetters.begin(), sortedLetters.end());
    EXPECT_EQ(word.size(), 3u) << word;
    EXPECT_EQ(sortedWord, sortedLetters) << "typed " << letters << ", the word is " << word;
}

// A tap on the settings screen while a theme change is under way (the fade in, the message, the fade
// back) is the rebuilt screen's once it shows; the back key on the message stays ignored, as ever.
TEST(LoadingScreen, ATapDuringAThemeChangeReachesTheRebuiltSettingsScreen) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.tapMenu("Settings");
    ASSERT_TRUE(game.waitFor(S::settings));
    game.context().settings().SetTheme("night");
    game.context().changeTheme();
    game.context().navigator().goTo<scenes::LoadingScene>({.fadeMs = 400}, {.isThemeChange = true});
    ASSERT_TRUE(game.waitFor(S::loading));
    game.harness().advance(300);
    ASSERT_EQ(game.current(), S::loading);
    game.back();
    game.backControl();  // the back arrow of the settings screen to come
    EXPECT_TRUE(game.waitFor(S::menu, 3000)) << "the tap was kept for the settings screen";
    EXPECT_NE(game.context().scenes().find(S::settings), nullptr);
}

TEST(LoadingScreen, AThemeChangeShowsItsMessageForASecondThenARebuiltSettingsScreen) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.tapMenu("Settings");
    ASSERT_TRUE(game.waitFor(S::settings));
    // The reference turns false once its object is destroyed. A plain pointer could not show that,
    // as the new screen might be built at the same address.
    const engine::ObjectRef oldSettings = game.context().scenes().find(S::settings)->view().ref();

    // What the settings screen does when a theme is picked.
    game.context().settings().SetTheme("night");
    // The theme's name is set first because changeTheme is given none of its own.
    game.context().changeTheme();
    game.context().navigator().goTo<scenes::LoadingScene>({.fadeMs = 400}, {.isThemeChange = true});
    ASSERT_TRUE(game.waitFor(S::loading));
    auto* loading = dynamic_cast<scenes::LoadingScene*>(game.context().scenes().find(S::loading));
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->themeMessage().isVisible);
    EXPECT_FALSE(loading->loadingMessage().isVisible);
    // The two advances bracket the one second: nothing has started at 980 ms, and the fade is
    // running at 1020 ms.
    game.harness().advance(980);
    EXPECT_EQ(game.current(), S::loading);
    EXPECT_FALSE(game.fading());
    game.harness().advance(40);
    EXPECT_TRUE(game.fading());
    ASSERT_TRUE(game.waitFor(S::settings));
    EXPECT_FALSE(oldSettings) << "the old settings screen was discarded";
    EXPECT_NE(game.context().scenes().find(S::settings), nullptr) << "and built again in the new theme";
    // The loading screen may still exist when the settings are first fully shown, so it is given
    // one more frame to go.
    game.harness().frame();
    EXPECT_EQ(game.context().scenes().find(S::loading), nullptr) << "the loading screen goes too";
}

}  // namespace
}  // namespace spectra::e2e
