// The play screen's life: the clock and play time, the autosave, pause and continue, the hand
// changed while paused, suspend and resume, the end of the game and what it leaves on disk.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/utility.h"
#include "engine/text.h"
#include "gameplay_fixture.h"
#include "support/printed_name.h"

namespace spectra::e2e {
namespace {

// Stacks equal to the fixed deal tell a loaded game from a freshly dealt one. The rest is the
// resting state of an empty word, where nothing can be used or reset yet.
TEST(GameplayLifeTest, LoadedGameStartsWithAnEmptyWordAndTheWordButtonsOff) {
    PlayScreen s;
    EXPECT_EQ(s.game().Data.TileStacks, fixedDeal().TileStacks);
    EXPECT_EQ(s.word(), "");
    EXPECT_EQ(s.columnLetters(), "");
    // With no letters, site 1 is the current site and is drawn Down. The sites after it stay at
    // Rest.
    EXPECT_EQ(s.siteState(1), kit::TileState::Down);
    EXPECT_EQ(s.siteState(2), kit::TileState::Rest);
    // A disabled button is shown at alpha 0.4 and an enabled one at 1, so the alpha stands for the
    // button's state throughout these tests.
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 0.4f);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.reset")->alpha, 0.4f);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.pause")->alpha, 1);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.end")->alpha, 1);
    EXPECT_FALSE(s.app().idleTimerEnabled());  // kept awake while playing
    EXPECT_FALSE(s.context().navigator().isNavigating());
}

TEST(GameplayLifeTest, WithoutASaveToContinueANewGameIsDealt) {
    PlayScreen s({.saved = std::nullopt});
    ASSERT_EQ(s.game().Data.TileStacks.size(), 25u);
    for (const TileStack& stack : s.game().Data.TileStacks) EXPECT_EQ(stack.size(), 5u);
    EXPECT_NE(s.harness().findByName("stack25"), nullptr);
}

TEST(GameplayLifeTest, OnlyTheClockMovesSoOneFrameIsShownPerSecondAndTheLoopSleepsBetween) {
    PlayScreen s;
    s.advance(3000);  // the screen's arrival settles
    // The count is taken as a difference, so the frames of the arrival do not matter. Ten seconds
    // then hold ten clock ticks, and any further redraw would raise the 10.
    const auto before = s.app().framesPresented();
    s.advance(10000);
    EXPECT_EQ(s.app().framesPresented() - before, 10u);
    s.advance(100);  // past the frame of a tick
    // With nothing moving, the loop may sleep until the next tick. The wait is therefore above
    // zero but no longer than the one-second period.
    const double idle = s.app().idleTime();
    EXPECT_GT(idle, 0);
    EXPECT_LE(idle, 1000);
}

TEST(GameplayLifeTest, ClockAddsPlayTimeAndSavesEveryTwentySeconds) {
    PlayScreen s;
    // Deleting the file first means that a later saveExists() can be true only through a new
    // write.
    s.removeSave();
    // The app clock started with the screen, so the first save comes at the first tick past 20 s.
    s.advance(18500);
    EXPECT_FALSE(s.saveExists());
    EXPECT_EQ(s.text("playTime"), "00:00:18");
    // This brings the total to 20.5 s, just past the tick that crosses the 20 s limit.
    s.advance(2000);
    ASSERT_TRUE(s.saveExists());
    EXPECT_TRUE(s.context().log().contains("20 seconds elapsed from last save.  Forcing a save game state."));
    const double savedTime = s.savedGame()->Public.TotalGameTime;
    // The saved time is that of the tick itself, so it may be off from 20000 by about a frame, not
    // by the half second already run since.
    EXPECT_NEAR(savedTime, 20000, engine::Harness::FRAME_MS + 1);

    s.removeSave();
    // The next 20 s count from the last save. At 38.5 s nothing is due yet, and the 2.5 s that
    // follow reach 41 s, past the tick at about 40 s.
    s.advance(18000);
    EXPECT_FALSE(s.saveExists());
    s.advance(2500);
    ASSERT_TRUE(s.saveExists());
    EXPECT_GE(s.savedGame()->Public.TotalGameTime - savedTime, 20000);
    // Play time grows only on ticks, so it may trail the app clock by up to one period, here 1000
    // ms with 1 ms to spare.
    EXPECT_NEAR(s.game().Data.Public.TotalGameTime, s.app().now(), 1001);
}

TEST(GameplayLifeTest, PauseSavesAndContinueShowsTheSameGame) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.advance(5000);
    // Without this, a save already on disk would hide a pause that wrote nothing.
    s.removeSave();
    s.tap(s.pauseButton());
    EXPECT_TRUE(s.context().navigator().isNavigating());
    // The change of scene takes time to finish, so the current scene and the save are checked only
    // after it has run.
    s.advance(500);
    ASSERT_EQ(s.context().scenes().current(), "menu");
    EXPECT_TRUE(s.saveExists());  // written as the screen hid
    EXPECT_TRUE(s.app().idleTimerEnabled());
    EXPECT_FALSE(s.scene().clockRunning());
    const double played = s.game().Data.Public.TotalGameTime;
    const std::string shown = s.text("playTime");

    // The hidden screen neither counts time nor saves.
    s.removeSave();
    // 45 s is more than two autosave periods, so a clock still running behind the menu would show
    // up both as a save and as added time.
    s.advance(45000);
    EXPECT_FALSE(s.saveExists());
    EXPECT_DOUBLE_EQ(s.game().Data.Public.TotalGameTime, played);

    // The save was deleted above and not written again, so the word and time that come back must
    // be the ones held in memory.
    s.context().navigator().goTo<scenes::gameplay::GameplayScene>({.fadeMs = 400}, {.isNewGame = false});
    s.advance(500);
    ASSERT_EQ(s.context().scenes().current(), "gameplay");
    EXPECT_EQ(s.word(), "TEA");
    EXPECT_EQ(s.columnLetters(), "TEA");
    EXPECT_EQ(s.text("playTime"), shown);
    EXPECT_FLOAT_EQ(s.stackAlpha(1), 0.3f);
    EXPECT_FLOAT_EQ(s.harness().findByName("button.use")->alpha, 1);
    s.advance(1000);
    EXPECT_GT(s.game().Data.Public.TotalGameTime, played);
    // About one second of play is allowed. Had the 45 s behind the menu been counted on return,
    // the total would be far over this limit.
    EXPECT_LT(s.game().Data.Public.TotalGameTime, played + 1100);
}

TEST(GameplayLifeTest, HandChangedWhilePausedMovesEverythingOnReturn) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    ASSERT_NE(s.harness().findByName("marker1"), nullptr);
    s.tap(s.pauseButton());
    s.advance(500);
    // The setting changes while the menu is showing, so the play screen can take up the new layout
    // only when it is shown again.
    s.context().settings().ToggleHandPosition("right");
    s.context().navigator().goTo<scenes::gameplay::GameplayScene>({.fadeMs = 400}, {.isNewGame = false});
    s.advance(500);
    s.setHand("right");

    engine::Harness& h = s.harness();
    // Positions are measured from the screen's centre. For the right hand the word column lies
    // right of it, from +106, and the board starts left of it, at -132.
    EXPECT_NEAR(h.boundsOf(*h.findByName("site1")).xMin, s.cx() + 106, 0.01f);
    EXPECT_NEAR(h.boundsOf(*h.findByName("stack1")).xMin, s.cx() - 132, 0.01f);
    EXPECT_NEAR(h.boundsOf(*h.findByName("gameplay.section.word")).xMin, s.cx() - 138, 0.01f);
    EXPECT_NEAR(h.boundsOf(*h.findByName("gameplay.section.game")).xMin, s.cx() - 138, 0.01f);
    EXPECT_NEAR(h.boundsOf(*h.findByName("markerBacking")).xMin, s.cx() + 91, 0.01f);
    // The marker is drawn again for the right-hand side.
    ASSERT_NE(h.findByName("marker1"), nullptr);
    EXPECT_NEAR(s.markerBox(1).xMin, s.cx() + 94, 0.01f);
    // And the finger finds everything where it now is.
    s.tapStack(4);
    EXPECT_EQ(s.word(), "TEAS");
    s.tap(s.resetButton());
    EXPECT_EQ(s.word(), "");
}

TEST(GameplayLifeTest, SuspendAndResumeRebuildTheBoardWithTheWordsStacksDimmed) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    // The save found after the suspend must be the one the suspend wrote.
    s.removeSave();
    s.advance(400);
    s.app().injectSystem(engine::SystemEventType::Suspend);
    EXPECT_EQ(s.harness().findByName("stack1"), nullptr);  // the board is let go
    EXPECT_TRUE(s.saveExists());
    EXPECT_TRUE(s.app().idleTimerEnabled());
    EXPECT_TRUE(s.context().log().contains("Application suspended"));
    const double played = s.game().Data.Public.TotalGameTime;
    s.advance(10000);  // the paused clock adds nothing
    EXPECT_DOUBLE_EQ(s.game().Data.Public.TotalGameTime, played);

    s.app().injectSystem(engine::SystemEventType::Resume);
    EXPECT_TRUE(s.context().log().contains("Application resume"));
    EXPECT_FALSE(s.app().idleTimerEnabled());
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        // The rebuilt stacks must take their dimming from the word: 1 to 3 hold the letters of TEA
        // and stay at 0.3, while the others are at full strength.
        EXPECT_FLOAT_EQ(s.stackAlpha(stack), stack <= 3 ? 0.3f : 1.0f) << stack;
    }
    // A dimmed stack must still refuse a tap after the rebuild. Stack 4 then shows that the new
    // board does take touches.
    s.tapStack(1);
    EXPECT_EQ(s.word(), "TEA");
    s.tapStack(4);
    EXPECT_EQ(s.word(), "TEAS");
    // The clock kept what was left of its period, and goes on.
    s.advance(1000);
    EXPECT_GT(s.game().Data.Public.TotalGameTime, played);
}

// However the clock stops (the quit question, a suspend, both), the time it stood still never
// reaches the game: the first tick after counts from when it ran again.
struct ClockPause {
    const char* name;
    // When restart returns, the clock must be running again, because the test reads its starting
    // moment right after the call.
    std::function<void(PlayScreen&)> stop, restart;
};

TEST(GameplayLifeTest, TimeWhileTheClockStandsIsNeverCounted) {
    const auto ask = [](PlayScreen& s) {
        s.tap(s.endButton());
        // A failed ASSERT returns from this lambda only. The test is marked as failed, but the
        // loop goes on with the case.
        ASSERT_TRUE(s.context().alerts().isShowing());
    };
    const auto keepPlaying = [](PlayScreen& s) {
        s.harness().key("return");
        ASSERT_FALSE(s.context().alerts().isShowing());
    };
    const auto suspend = [](PlayScreen& s) { s.app().injectSystem(engine::SystemEventType::Suspend); };
    const auto resume = [](PlayScreen& s) { s.app().injectSystem(engine::SystemEventType::Resume); };
    const std::vector<ClockPause> cases = {
        {"the quit question", ask, keepPlaying},
        {"a suspend", suspend, resume},
        {"a suspend over the quit question",
         [&](PlayScreen& s) {
             ask(s);
             suspend(s);
         },
         [&](PlayScreen& s) {
             resume(s);
             // Still asked: the clock waits for the answer.
             s.advance(4000);
             keepPlaying(s);
         }},
    };
    for (const ClockPause& c : cases) {
        PlayScreen s;
        s.advance(2500);  // mid-period, so the tick after the pause comes early
        c.stop(s);
        // This is the total as of the last tick, about 2000 ms. The half period run since then is
        // not in it.
        const double stopped = s.game().Data.Public.TotalGameTime;
        s.advance(10000);
        EXPECT_DOUBLE_EQ(s.game().Data.Public.TotalGameTime, stopped) << c.name;
        c.restart(s);
        const double restarted = s.app().now();
        s.advance(3000);
        const double added = s.game().Data.Public.TotalGameTime - stopped;
        // Ticks come a second apart, so whatever part of a period was left, 3000 ms hold at least
        // two full periods after the first tick. One frame is allowed for rounding to frames.
        EXPECT_GE(added, 2000 - engine::Harness::FRAME_MS) << c.name;
        // Nothing beyond the time since the restart may be added, about 3000 ms. Counting the 10 s
        // standstill would give more than 10000.
        EXPECT_LE(added, s.app().now() - restarted) << c.name << ": the stopped time was counted";
        EXPECT_EQ(s.text("playTime"), utility::FormatTime(s.game().Data.Public.TotalGameTime)) << c.name;
    }
}

TEST(GameplayLifeTest, ClosingTheWindowKeepsTheGame) {
    PlayScreen s;
    for (int stack : {1, 2, 3}) s.tapStack(stack);
    s.tap(s.useButton());
    // The score is already 60 here. Deleting the save after the word was used leaves the exit as
    // the one event that can put that score on disk.
    s.removeSave();
    s.app().injectSystem(engine::SystemEventType::Exit);
    ASSERT_TRUE(s.saveExists());
    EXPECT_EQ(s.savedGame()->Public.TotalScore, 60);
}

TEST(GameplayLifeTest, SuspendDuringADragPutsTheTileBack) {
    PlayScreen s;
    const engine::Vec2 start = s.stackPoint(4);
    s.press(start);
    // The drag ends over site 1 with the finger still down, so the suspend comes while the tile is
    // lifted and over the column.
    s.moveTo(start, s.sitePoint(1), 8);
    s.app().injectSystem(engine::SystemEventType::Suspend);
    s.app().injectSystem(engine::SystemEventType::Resume);
    EXPECT_EQ(s.harness().findByName("dragCopy"), nullptr);
    EXPECT_FLOAT_EQ(s.stackAlpha(4), 1);
    EXPECT_EQ(s.columnLetters(), "");
    // The finger's release arrives after the drag was dropped. It must not put the tile into the
    // word, although it lies over a site.
    s.release(s.sitePoint(1));
    EXPECT_EQ(s.word(), "");
    s.tapStack(4);
    EXPECT_EQ(s.word(), "S");
}

// The end button asks first; only "Yes" ends the game, and an ended game is never saved again.
struct EndCase {
    bool scoreFirst;
    // Name of the scene expected after "Yes": a game with no score goes straight to the menu, one
    // with a score to the game over screen.
    const char* next;
};

// GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it has to
// stay in the same namespace as EndCase.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << (c.scoreFirst ? "after a word" : "before any word");
}

class GameplayEndGameTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(GameplayEndGameTest, YesEndsTheGameAndNothingIsSavedAfterwards) {
    const EndCase c = GetParam();
    PlayScreen s;
    if (c.scoreFirst) {
        for (int stack : {1, 2, 3}) s.tapStack(stack);
        s.tap(s.useButton());
    }
    s.tapStack(7);  // a word in progress is dropped unscored
    s.tap(s.endButton());
    s.advance(50);
    ASSERT_TRUE(s.context().alerts().isShowing());
    EXPECT_NE(s.harness().findText("Quit"), nullptr);
    EXPECT_NE(s.harness().findText("Are you sure you wish to end the current game?"), nullptr);

    s.answerAlert("No");
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    // The save outlives a "No", which ties its removal further down to the "Yes".
    EXPECT_TRUE(s.saveExists());

    // Enter takes "No" too: a slip of the key ends no game.
    s.tap(s.endButton());
    s.advance(50);
    ASSERT_TRUE(s.context().alerts().isShowing());
    s.harness().key("return");
    s.advance(300);
    EXPECT_FALSE(s.context().alerts().isShowing());
    EXPECT_EQ(s.context().scenes().current(), "gameplay");
    EXPECT_TRUE(s.saveExists());

    s.tap(s.endButton());
    s.advance(50);
    s.answerAlert("Yes");
    // The file is gone as soon as the answer is given, before the change of scene has run.
    EXPECT_FALSE(s.saveExists());
    s.advance(500);
    EXPECT_EQ(s.context().scenes().current(), c.next);
    EXPECT_TRUE(s.app().idleTimerEnabled());
    // Two things could bring the save back: the play screen hiding, which saves on a pause, and
    // the 20 s autosave. 30 s is long enough to catch both.
    s.advance(30000);
    EXPECT_FALSE(s.saveExists());
    // The tile from stack 7 adds nothing: the total is the 60 of the used word, or 0 when none was
    // used.
    EXPECT_EQ(s.game().Data.Public.TotalScore, c.scoreFirst ? 60 : 0);
    if (c.scoreFirst) {
        EXPECT_TRUE(s.sceneShows("gameover", "60"));
    }
}

// The two values cover both ways out of a finished game, and each runs the whole sequence of two
// refusals and a "Yes" on a play screen of its own.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutScore, GameplayEndGameTest,
                         ::testing::Values(EndCase{false, "menu"}, EndCase{true, "gameover"}),
                         spectra::test::PrintedName{});

}  // namespace
}  // namespace spectra::e2e
