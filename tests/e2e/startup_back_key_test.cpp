// The back key (Escape on the desktop): live on the screens that clear the navigation flag, dead
// on the intro, the instructions, the loading screen and during any change of screen, and left
// alone on the menu.
#include "startup_fixture.h"

namespace spectra::e2e {
namespace {

TEST(StartupBackKey, OnAScreenThatTakesItClicksAndFadesToTheMenuIn200Ms) {
    const std::pair<const char*, const char*> screens[] = {
        {"Settings", S::settings}, {"About", S::about}, {"High Score", S::highscores}};
    // Each screen gets a launch of its own, so no fade, log line or sound count carries over from
    // the one before.
    for (const auto& [label, screen] : screens) {
        SCOPED_TRACE(screen);
        Launch game({.settings = returningPlayer()});
        game.toMenu();
        game.tapMenu(label);
        ASSERT_TRUE(game.waitFor(screen));
        ASSERT_FALSE(game.context().navigator().isNavigating());
        // Read once the screen has arrived, so a sound started by the menu tap cannot pass for the
        // key's click.
        const long started = game.context().mixer().startedCount();
        game.harness().touchDown(-50, -50);  // far off every control: the busy spinner is taken down too
        game.context().ui().showBusy();
        game.harness().touchUp(-50, -50);
        game.back();
        EXPECT_TRUE(game.fading());
        EXPECT_TRUE(game.context().navigator().isNavigating());
        EXPECT_FALSE(game.context().ui().isBusy());
        ASSERT_FALSE(game.context().mixer().isSilent()) << "the dummy audio driver still mixes";
        EXPECT_GT(game.context().mixer().startedCount(), started) << "the click";
        // 190 ms is still inside the 200 ms fade and 20 more make 210, so the two checks hold the
        // fade's length between them.
        game.harness().advance(190);
        EXPECT_TRUE(game.fading());
        game.harness().advance(20);
        EXPECT_EQ(game.current(), S::menu);
        EXPECT_FALSE(game.fading());
    }
}

TEST(StartupBackKey, IsIgnoredOnTheIntroTheInstructionsTheLoadingScreenAndDuringAFade) {
    Launch game;  // a first launch: the intro leads to the instructions
    game.harness().advance(300);
    game.back();
    EXPECT_EQ(game.current(), S::intro);
    EXPECT_FALSE(game.fading());
    // The key goes down and up, and each half is logged when refused. The count runs on from
    // launch, so the next refused key brings it to 4.
    EXPECT_EQ(game.logCount("Hardware back button ignored"), 2) << "down and up";

    ASSERT_TRUE(game.waitFor(S::help));
    game.back();
    // 500 ms is ample for a 200 ms fade to end, so a key that was taken would show as another
    // screen.
    game.harness().advance(500);
    EXPECT_EQ(game.current(), S::help);
    EXPECT_EQ(game.logCount("Hardware back button ignored"), 4);

    // The control on the screen itself still leads on where the key is refused.
    game.backControl();
    ASSERT_TRUE(game.waitFor(S::menu));
    game.tapMenu("Settings");
    ASSERT_TRUE(game.fading());
    game.back();
    ASSERT_TRUE(game.waitFor(S::settings));
    game.harness().advance(300);
    EXPECT_EQ(game.current(), S::settings) << "a back key during the fade does not turn it round";

    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    game.tapMenu("New Game");
    ASSERT_TRUE(game.waitFor(S::loading));
    // Counted afresh, because the key pressed during the fade may have logged lines too; what
    // matters is the increase of two.
    const int ignored = game.logCount("Hardware back button ignored");
    game.back();
    EXPECT_EQ(game.logCount("Hardware back button ignored"), ignored + 2);
    ASSERT_TRUE(game.waitFor(S::gameplay));
}

TEST(StartupBackKey, OnTheMenuIsLeftToThePlatformWhichOnTheDesktopDoesNothing) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.back();
    game.harness().advance(300);
    EXPECT_EQ(game.current(), S::menu);
    EXPECT_FALSE(game.app().quitRequested());
    // No such line: the key was not refused here as it is on the locked screens.
    EXPECT_EQ(game.logCount("Hardware back button ignored"), 0);
}

TEST(StartupBackKey, ARiseWithoutAPressIsNotTakenAndThePlayScreenTakesIt) {
    Launch game({.settings = returningPlayer()});
    game.toMenu();
    game.tapMenu("About");
    ASSERT_TRUE(game.waitFor(S::about));
    game.app().injectKey("back", engine::KeyPhase::Up);
    game.harness().advance(300);
    EXPECT_EQ(game.current(), S::about) << "never armed: the key's rise alone does nothing";

    game.back();
    ASSERT_TRUE(game.waitFor(S::menu));
    game.tapMenu("New Game");
    ASSERT_TRUE(game.waitFor(S::gameplay));
    game.back();
    EXPECT_TRUE(game.fading());
    // 250 ms leaves room for the 200 ms fade and a few frames more.
    ASSERT_TRUE(game.waitFor(S::menu, 250));
}

}  // namespace
}  // namespace spectra::e2e
