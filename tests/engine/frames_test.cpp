// Frames on demand: the loop shows a frame only when the display list looks different, and says how
// long it may sleep before anything is due.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/shapes.h"
#include "engine/text.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct FramesFixture : ::testing::Test {
    std::unique_ptr<Harness> h = test::makeHarness({320, 480}, 320, 480);
    App& app = h->app();
    Rectangle& box = app.overlay().add<Rectangle>(40, 40);

    // Frames shown over ms of loop steps.
    std::uint64_t framesOver(double ms) {
        const auto before = app.framesPresented();
        h->advance(ms);
        return app.framesPresented() - before;
    }
    void settle() {
        h->advance(100);
        app.idleTime();  // takes any frame requests left from set-up
    }
};

TEST_F(FramesFixture, StillScreenShowsOneFrameThenSleepsUntilAnEvent) {
    box.setPosition(100, 100);
    EXPECT_EQ(framesOver(Harness::FRAME_MS), 1u);
    EXPECT_EQ(framesOver(5000), 0u);
    EXPECT_EQ(app.idleTime(), INF);
    // Hidden things may change without a frame; what shows may not.
    auto& hidden = app.overlay().add<Rectangle>(10, 10);
    hidden.isVisible = false;
    EXPECT_EQ(framesOver(Harness::FRAME_MS), 1u);  // the group's children changed
    hidden.x = 50;
    hidden.fillColor = BLACK;
    EXPECT_EQ(framesOver(1000), 0u);
    for (auto change :
         {+[](Rectangle& r) { r.x += 1; }, +[](Rectangle& r) { r.alpha = 0.5f; },
          +[](Rectangle& r) { r.fillColor = BLACK; }, +[](Rectangle& r) { r.rotation = 3; },
          +[](Rectangle& r) { r.cornerRadius = 4; }, +[](Rectangle& r) { r.isVisible = false; }}) {
        change(box);
        EXPECT_EQ(framesOver(1000), 1u);
    }
}

TEST_F(FramesFixture, InputThatChangesTheDisplayShowsAFrame) {
    settle();
    box.setPosition(160, 240);
    box.setOnTouch([this](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) box.fillColor = BLACK;
        return true;
    });
    h->advance(100);
    h->touchDown(10, 10);  // on nothing: nothing changes
    EXPECT_EQ(framesOver(500), 0u);
    h->touchUp(10, 10);
    h->touchDown(160, 240);
    EXPECT_EQ(framesOver(500), 1u);
    h->touchUp(160, 240);
}

TEST_F(FramesFixture, EveryFrameOfATweenIsShownAndTheLoopDoesNotSleepMeanwhile) {
    settle();
    app.tweens().to(box, {.x = 300.0f}, {.time = 500});
    EXPECT_EQ(app.idleTime(), 0);
    const int frames = static_cast<int>(std::ceil(500 / Harness::FRAME_MS));
    EXPECT_EQ(static_cast<int>(framesOver(500 + Harness::FRAME_MS)), frames);
    EXPECT_FLOAT_EQ(box.x, 300);
    h->advance(Harness::FRAME_MS);  // the step after the last frame finds nothing new
    EXPECT_EQ(app.idleTime(), INF);
    EXPECT_EQ(framesOver(2000), 0u);
}

TEST_F(FramesFixture, ATimerThatChangesTextShowsOneFramePerFiringAndTheLoopSleepsUntilItIsDue) {
    auto& clock = app.overlay().add<Text>("0", TextStyle{test::FONT, 16});
    int ticks = 0;
    const Subscription ticking = app.timers().start(
        1000, [&](const TimerEvent&) { clock.setText(std::to_string(++ticks)); }, Timers::FOREVER);
    // A timer whose work changes nothing shows nothing.
    const Subscription idling = app.timers().start(
        250, [](const TimerEvent&) {}, Timers::FOREVER);
    settle();
    EXPECT_EQ(framesOver(5000), 5u);
    EXPECT_EQ(ticks, 5);
    h->advance(Harness::FRAME_MS);
    const double idle = app.idleTime();
    EXPECT_GT(idle, 0);
    EXPECT_LE(idle, 250);
}

TEST_F(FramesFixture, FrameRequestsAndUncoveredWindowsWakeTheLoop) {
    settle();
    EXPECT_EQ(app.idleTime(), INF);
    app.requestFrame(300);
    app.requestFrame(120);
    app.requestFrame(500);
    EXPECT_DOUBLE_EQ(app.idleTime(), 120);
    EXPECT_EQ(app.idleTime(), INF);  // asked once, woken once
    app.invalidate();
    EXPECT_EQ(app.idleTime(), 0);
    EXPECT_EQ(framesOver(Harness::FRAME_MS), 1u);
}

}  // namespace
}  // namespace spectra::engine
