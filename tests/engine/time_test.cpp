// Timers and tweens on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/tweens.h"

namespace spectra::engine {
namespace {

// Timers and tweens are checked here without waiting for real time, by stepping one shared clock
// by hand. A test starts its timers or tweens, then calls advance(), which cuts the stretch into
// frames; in each frame the clock moves first, then the timers update, then the tweens. Callbacks
// run inside those updates and record what happened, so the expectations that follow advance()
// read finished results. The frame length is a parameter, because several tests put many due times
// into one long frame to check order and catching up.
struct TimeFixture : ::testing::Test {
    // Declared before timers and tweens, which are built from it and are destroyed before it.
    Clock clock{Clock::Kind::Virtual};
    Timers timers{clock};
    Tweens tweens{clock};
    // advance(1499) takes 89 frames of 16.67 ms and a last one of about 15.67. With ms at zero or
    // below nothing is updated at all.
    void advance(double ms, double frame = 1000.0 / 60.0) {
        while (ms > 0) {
            const double step = std::min(ms, frame);
            clock.advance(step);
            timers.update(clock.now());
            // Runs after the timers with the same time, so a tween started by a timer's callback
            // is already seen in this step.
            tweens.update(clock.now());
            ms -= step;
        }
    }
};

TEST_F(TimeFixture, OneShotFiresOnceWhenDue) {
    std::vector<TimerEvent> fired;
    // The subscription has to be kept: letting it go would cancel the timer before it fires.
    const Subscription timer = timers.start(1500, [&](const TimerEvent& e) { fired.push_back(e); });
    advance(1499);
    EXPECT_TRUE(fired.empty());
    advance(2);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].count, 1);
    // The event carries the due time, 1500, although the update that fired it ran with the clock
    // at 1501.
    EXPECT_DOUBLE_EQ(fired[0].time, 1500);
    advance(5000);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimeFixture, RepeatingTimersFireTheirCountOrUntilCancelled) {
    int three = 0, forever = 0;
    const Subscription t = timers.start(
        100, [&](const TimerEvent&) { ++three; }, 3);
    const Subscription timer = timers.start(
        100, [&](const TimerEvent&) { ++forever; }, Timers::FOREVER);
    const TimerId f = timer.id();
    // The four frames fire 2, 3, 2 and 3 times: 100 and 200 are due by 250, then 300, 400 and 500
    // by 500, and so on up to ten.
    advance(1000, 250);  // frames longer than the period: every due firing still happens
    EXPECT_EQ(three, 3);
    EXPECT_EQ(forever, 10);
    EXPECT_TRUE(timers.cancel(f));
    // The first cancel removed the timer, so the same id now finds nothing.
    EXPECT_FALSE(timers.cancel(f));
    advance(1000);
    EXPECT_EQ(forever, 10);
}

TEST_F(TimeFixture, PauseAndResumeKeepTheRemainingTime) {
    int fired = 0;
    const Subscription timer = timers.start(
        1000, [&](const TimerEvent&) { ++fired; }, Timers::FOREVER);
    const TimerId id = timer.id();
    advance(700);
    ASSERT_TRUE(timers.pause(id));
    EXPECT_FALSE(timers.pause(id));
    // Compared with a tolerance because the 700 ms are a sum of fractional frames.
    EXPECT_NEAR(*timers.remaining(id), 300, 1e-9);
    advance(10000);  // a long suspend
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(*timers.remaining(id), 300, 1e-9);
    // Resumed at 10700 with 300 left, it is due at 11000 and then at 12000; the checks stand at
    // 10999, 11001, 11999 and 12001.
    ASSERT_TRUE(timers.resume(id));
    advance(299);
    EXPECT_EQ(fired, 0);
    advance(2);
    EXPECT_EQ(fired, 1);
    // The period after the resumed one is whole again.
    advance(998);
    EXPECT_EQ(fired, 1);
    advance(2);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimeFixture, TimersFireInDueOrderEvenWithinOneStep) {
    std::vector<std::string> order;
    // The array keeps all four timers alive through the one long frame below.
    const Subscription held[] = {
        timers.start(300, [&](const TimerEvent&) { order.push_back("300"); }),
        timers.start(100, [&](const TimerEvent&) { order.push_back("100"); }),
        timers.start(200, [&](const TimerEvent&) { order.push_back("200"); }),
        timers.start(100, [&](const TimerEvent&) { order.push_back("100b"); }),  // same time: started later
    };
    advance(1000, 1000);
    EXPECT_EQ(order, (std::vector<std::string>{"100", "100b", "200", "300"}));
}

TEST_F(TimeFixture, CallbacksMayStartAndCancelTimers) {
    std::vector<std::string> order;
    Subscription late, fromCallback;
    const Subscription first = timers.start(100, [&](const TimerEvent&) {
        order.push_back("100");
        // Kept in a variable outside the callback; a local subscription would cancel the new timer
        // as soon as the callback returned.
        fromCallback = timers.start(50, [&](const TimerEvent&) { order.push_back("100+50"); });  // from now
        late.reset();
    });
    late = timers.start(120, [&](const TimerEvent&) { order.push_back("120"); });
    const Subscription last = timers.start(300, [&](const TimerEvent&) { order.push_back("300"); });
    advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"100", "100+50", "300"}));
}

TEST_F(TimeFixture, ATimerEndsWithItsSubscriptionEvenWhenMovedOrItsTimersAreGone) {
    int fired = 0;
    Subscription moved;
    {
        Subscription timer = timers.start(
            100, [&](const TimerEvent&) { ++fired; }, Timers::FOREVER);
        moved = std::move(timer);
    }
    // Fires at 100 and 200, after the moved-from object has already been destroyed.
    advance(250);
    EXPECT_EQ(fired, 2) << "the moved-from subscription ended nothing";
    moved.reset();
    moved.reset();
    advance(500);
    EXPECT_EQ(fired, 2);
    {
        const Subscription dropped = timers.start(100, [&](const TimerEvent&) { ++fired; });
    }
    advance(500);
    EXPECT_EQ(fired, 2) << "a subscription let go at once cancels its timer";

    // Timers that go first leave a subscription that does nothing when it ends.
    auto owner = std::make_unique<Timers>(clock);
    Subscription outliving = owner->start(100, [&](const TimerEvent&) { ++fired; });
    owner.reset();
    outliving.reset();
    EXPECT_FALSE(outliving);
}

TEST_F(TimeFixture, TweenMovesFromTheValuesAtItsStart) {
    Rectangle r(10, 10);
    r.alpha = 0;
    r.x = 10;
    // It runs from 500 to 1500, so the clock at 1000 is its halfway point.
    tweens.to(r, TweenTo{.alpha = 1.0f, .x = 110.0f}, TweenOptions{.time = 1000, .delay = 500});
    advance(400);
    r.x = 30;  // moved during the delay: the tween starts from here
    advance(100);
    advance(500);
    EXPECT_NEAR(r.alpha, 0.5f, 0.02f);
    // Halfway from 30 to 110 is 70; starting from the 10 of the call would give 60, outside the
    // tolerance.
    EXPECT_NEAR(r.x, 70, 2);
    advance(600);
    EXPECT_FLOAT_EQ(r.alpha, 1);
    EXPECT_FLOAT_EQ(r.x, 110);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TimeFixture, TweensCompleteInOrderOfTheirEndEvenWithinOneStep) {
    Rectangle a(1, 1), b(1, 1), c(1, 1);
    std::vector<std::string> order;
    auto note = [&order](std::string n) { return [&order, n](DisplayObject&) { order.push_back(n); }; };
    // The ends are 300 for a, 100 + 100 = 200 for b and 200 for c, so the tie between b and c
    // falls to the order of creation.
    tweens.to(a, {.alpha = 0.0f}, {.time = 300, .onComplete = note("a")});
    tweens.to(b, {.alpha = 0.0f}, {.time = 100, .delay = 100, .onComplete = note("b")});
    tweens.to(c, {.alpha = 0.0f}, {.time = 200, .onComplete = note("c")});  // ends with b: made later
    advance(1000, 1000);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(TimeFixture, CompletionMayChainTheNextTween) {
    Rectangle r(1, 1);
    r.alpha = 0;
    std::vector<double> ends;
    tweens.to(r, {.alpha = 1.0f}, {.time = 3000, .delay = 1, .onComplete = [&](DisplayObject& o) {
                                       // This is the time of the frame, not the exact end, so the
                                       // first end may be one frame late and the chained one two:
                                       // hence 17 and 34 below.
                                       ends.push_back(clock.now());
                                       tweens.to(
                                           o, {.alpha = 0.0f},
                                           {.time = 1500, .delay = 1, .onComplete = [&](DisplayObject&) {
                                                ends.push_back(clock.now());
                                            }});
                                   }});
    advance(6000);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(ends[0], 3001, 17);
    EXPECT_NEAR(ends[1], 4502, 34);
    EXPECT_FLOAT_EQ(r.alpha, 0);
}

TEST_F(TimeFixture, CancelledAndOrphanedTweensNeverComplete) {
    int completions = 0;
    auto count = [&completions](DisplayObject&) { ++completions; };
    Rectangle kept(1, 1);
    // The id stands for the x tween alone; the y tween on the same object is ended by
    // cancel(kept).
    const TweenId id = tweens.to(kept, {.x = 100.0f}, {.time = 100, .onComplete = count});
    tweens.to(kept, {.y = 100.0f}, {.time = 100, .onComplete = count});
    {
        Rectangle gone(1, 1);
        tweens.to(gone, {.x = 100.0f}, {.time = 100, .onComplete = count});
    }
    advance(50);
    EXPECT_TRUE(tweens.cancel(id));
    tweens.cancel(kept);
    advance(200);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_NEAR(kept.x, 50, 10);  // left where it was cancelled
}

TEST_F(TimeFixture, PausedTweenKeepsItsPlace) {
    Rectangle r(1, 1);
    r.x = 0;
    const TweenId id = tweens.to(r, {.x = 100.0f}, {.time = 1000});
    advance(500);
    const float at = r.x;
    ASSERT_TRUE(tweens.pause(id));
    advance(5000);
    EXPECT_FLOAT_EQ(r.x, at);
    ASSERT_TRUE(tweens.resume(id));
    // 500 + 499 = 999 of the 1000 ms have run, so the tween is just short of its end.
    advance(499);
    EXPECT_LT(r.x, 100);
    advance(20);
    EXPECT_FLOAT_EQ(r.x, 100);
}

TEST_F(TimeFixture, EasingShapesTheProgress) {
    Rectangle r(1, 1);
    tweens.to(r, {.x = 100.0f}, {.time = 1000, .easing = easing::inQuad});
    // One frame puts the progress at exactly one half, and 0.5 squared is 0.25, a quarter of the
    // way to 100.
    advance(500, 500);
    EXPECT_NEAR(r.x, 25, 1e-3);
    EXPECT_DOUBLE_EQ(easing::outQuad(0.5), 0.75);
    EXPECT_DOUBLE_EQ(easing::inOutQuad(1), 1);
}

}  // namespace
}  // namespace spectra::engine
