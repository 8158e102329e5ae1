// The scroll view under the virtual clock: dragging, momentum and friction, the ends, taps on what is
// inside, the clip, the scroll bar, and how it looks.
#include "engine/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "widget_fixture.h"

namespace spectra::engine {
namespace {

using testing::centreOf;

constexpr float ROW = 30;
constexpr int ROWS = 40;  // 1200 units of content in a 300-unit view

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_ = testing::makeWidgetHarness();
        ASSERT_TRUE(harness_);
        testing::showPlainScene(*harness_, beneath_);
    }

    // A view 260 by 300 centred at (160, 240) with ROWS striped rows, row 3 a button.
    ScrollView& addView(ScrollViewOptions options = {}) {
        auto& view = harness_->app().sceneLayer().add<ScrollView>(harness_->app(), 260, 300, options);
        view.setPosition(160, 240);
        for (int i = 0; i < ROWS; ++i) {
            auto& row = view.content().add<Rectangle>(260, ROW);
            row.setAnchor(0, 0);
            row.setPosition(0, static_cast<float>(i) * ROW);
            row.fillColor = i % 2 == 0 ? Color{0.98f, 0.97f, 0.93f, 1} : Color{0.9f, 0.88f, 0.82f, 1};
            auto& label = view.content().add<Text>("Row " + std::to_string(i + 1),
                                                   TextStyle{testing::FONT, 14, Color{0.2f, 0.2f, 0.25f, 1}});
            label.setAnchor(0, 0.5f);
            label.setPosition(12, static_cast<float>(i) * ROW + ROW / 2);
        }
        auto& button = view.content().add<Rectangle>(80, 24, 6);
        button.name = "inner.button";
        button.setPosition(200, 3 * ROW + ROW / 2);
        button.fillColor = Color{0.2f, 0.55f, 0.3f, 1};
        button.setOnTouch([this](const TouchEvent& event) {
            phases_ += event.phase == TouchPhase::Began   ? "b"
                       : event.phase == TouchPhase::Moved ? "m"
                       : event.phase == TouchPhase::Ended ? "e"
                                                          : "c";
            if (event.phase == TouchPhase::Began) harness_->app().setFocus(event.target, event.id);
            return true;
        });
        button.setOnTap([this](const TapEvent&) {
            ++taps_;
            return true;
        });
        harness_->frame();
        return view;
    }

    // A straight flick upwards of the given distance over the given time, then release.
    void flick(float distance, double ms) {
        harness_->touchDown(120, 380);
        const int steps = std::max(1, static_cast<int>(ms / Harness::FRAME_MS));
        for (int i = 1; i <= steps; ++i) {
            harness_->advance(ms / steps);
            harness_->touchMove(120, 380 - distance * static_cast<float>(i) / static_cast<float>(steps));
        }
        harness_->touchUp(120, 380 - distance);
    }

    std::unique_ptr<Harness> harness_;
    testing::Beneath beneath_;
    std::string phases_;
    int taps_ = 0;
};

TEST_F(ScrollViewTest, ContentFollowsTheFingerAfterTheThreshold) {
    ScrollViewOptions options;
    options.dragThreshold = 8;
    ScrollView& view = addView(options);
    harness_->touchDown(120, 380);
    harness_->touchMove(120, 375);  // under the threshold: nothing moves
    EXPECT_EQ(view.scrollY(), 0);
    harness_->touchMove(120, 360);
    harness_->touchMove(120, 300);
    EXPECT_TRUE(view.isDragging());
    EXPECT_FLOAT_EQ(view.scrollY(), 60);  // the 60 units moved since the drag began at 360
    harness_->advance(300);               // the finger rests: no fling when it lets go
    harness_->touchUp(120, 300);
    harness_->advance(1000);
    EXPECT_FLOAT_EQ(view.scrollY(), 60);
    EXPECT_EQ(view.velocity(), 0);
}

TEST_F(ScrollViewTest, MomentumWearsOffByTheFriction) {
    // One frame after another the speed shrinks by the friction, so a fling at speed v goes on for
    // about v * frame / (1 - friction).
    for (const float friction : {0.5f, 0.9f}) {
        ScrollViewOptions options;
        options.friction = friction;
        ScrollView& view = addView(options);
        flick(100, 100);
        const float released = view.scrollY();
        const float speed = view.velocity();
        EXPECT_NEAR(speed, 1.0, 0.1) << friction;
        harness_->advance(3000);
        const double expected = speed * Harness::FRAME_MS / (1 - friction);
        EXPECT_NEAR(view.scrollY() - released, expected, expected * 0.15) << friction;
        EXPECT_FALSE(view.isMoving());
        view.removeSelf();
        harness_->frame();
    }
}

TEST_F(ScrollViewTest, FlingStopsAtTheEndAndExtraSpaceCounts) {
    ScrollViewOptions options;
    options.friction = 0.99f;
    options.bottomPadding = 50;
    ScrollView& view = addView(options);
    EXPECT_FLOAT_EQ(view.maxScroll(), ROWS * ROW + 50 - 300);
    for (int i = 0; i < 4; ++i) {
        flick(200, 80);
        harness_->advance(500);
    }
    harness_->advance(5000);
    EXPECT_FLOAT_EQ(view.scrollY(), view.maxScroll());
    EXPECT_FALSE(view.isMoving());
}

TEST_F(ScrollViewTest, PulledPastTheTopItSpringsBack) {
    ScrollView& view = addView();
    harness_->touchDown(120, 200);
    harness_->touchMove(120, 210);
    harness_->touchMove(120, 310);
    EXPECT_FLOAT_EQ(view.scrollY(), -50);  // 100 units past the top shows as 50
    harness_->touchUp(120, 310);
    harness_->advance(100);
    EXPECT_LT(view.scrollY(), 0);
    EXPECT_GT(view.scrollY(), -50);
    harness_->advance(1000);
    EXPECT_EQ(view.scrollY(), 0);
}

TEST_F(ScrollViewTest, ATapStillPressesWhatIsInside) {
    ScrollView& view = addView();
    const Vec2 button = centreOf(*harness_->findByName("inner.button"));
    harness_->tap(button.x, button.y);
    EXPECT_EQ(phases_, "be");
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(view.scrollY(), 0);
    EXPECT_EQ(beneath_.touches + beneath_.taps, 0);  // the view is in front of the screen's button
}

TEST_F(ScrollViewTest, ADragThatBeginsOnAButtonScrollsAndCancelsThePress) {
    ScrollView& view = addView();
    const Vec2 button = centreOf(*harness_->findByName("inner.button"));
    harness_->touchDown(button.x, button.y);
    harness_->touchMove(button.x, button.y + 3);  // a little wobble still presses
    harness_->touchMove(button.x, button.y + 40);
    harness_->touchMove(button.x, button.y + 60);
    EXPECT_FLOAT_EQ(view.scrollY(), -10);  // 20 units past the top, at half the distance
    harness_->touchUp(button.x, button.y + 60);
    harness_->frame();
    EXPECT_EQ(phases_, "bmc");
    EXPECT_EQ(taps_, 0);
}

TEST_F(ScrollViewTest, ATouchCatchesGlidingContentWithoutPressing) {
    ScrollView& view = addView();
    // Every row answers taps here, so whatever passes under the finger would count one.
    for (std::size_t i = 0; i < view.content().numChildren(); ++i) {
        view.content().child(i).setOnTap([this](const TapEvent&) {
            ++taps_;
            return true;
        });
    }
    flick(120, 100);
    harness_->advance(50);
    ASSERT_TRUE(view.isMoving());
    const float caught = view.scrollY();
    harness_->tap(120, 240);
    EXPECT_EQ(taps_, 0);
    EXPECT_FALSE(view.isMoving());
    harness_->tap(120, 240);  // the next tap on still content presses again
    EXPECT_EQ(taps_, 1);
    harness_->advance(1000);
    EXPECT_NEAR(view.scrollY(), caught, 20);
}

TEST_F(ScrollViewTest, ContentIsClippedToTheBoxForSightAndTouch) {
    ScrollView& view = addView();
    view.setPosition(160, 300);  // the box spans 150..450, the screen's button 90..390
    view.scrollTo(135);          // row 4's button now lies at 120, above the box
    harness_->frame();
    harness_->render();
    const auto inside = harness_->pixelAt(100, 300);
    const auto outsideAbove = harness_->pixelAt(100, 140);  // rows reach here, but outside the box
    EXPECT_GT(inside.b, 180) << "a cream row";
    EXPECT_LT(outsideAbove.b, 120) << "the screen's yellow button, not a row";
    const Bounds button = Harness::boundsOf(*harness_->findByName("inner.button"));
    ASSERT_LT(button.yMax, 150);
    harness_->tap(button.center().x, button.center().y);
    EXPECT_EQ(taps_, 0);
    EXPECT_EQ(beneath_.taps, 1);  // the touch went to what is really there
}

TEST_F(ScrollViewTest, ScrollBarShowsWhileMovingThenFades) {
    ScrollView& view = addView();
    const DisplayObject* bar = harness_->findByName("scrollview.bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible);
    flick(60, 100);
    harness_->frame();
    EXPECT_TRUE(bar->isVisible);
    harness_->advance(5000);
    EXPECT_FALSE(bar->isVisible);
    (void)view;

    ScrollViewOptions none;
    none.scrollBar = false;
    ScrollView& plain = addView(none);
    plain.setPosition(160, 240);
    harness_->touchDown(120, 380);
    harness_->touchMove(120, 300);
    harness_->frame();
    for (std::size_t i = 0; i < plain.numChildren(); ++i) {
        if (plain.child(i).name == "scrollview.bar") {
            EXPECT_FALSE(plain.child(i).isVisible);
        }
    }
    harness_->touchUp(120, 300);
}

TEST_F(ScrollViewTest, Screenshot) {
    ScrollView& view = addView();
    harness_->touchDown(120, 380);
    harness_->touchMove(120, 370);
    harness_->touchMove(120, 200);
    harness_->frame();
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("scroll_view")));
    harness_->touchUp(120, 200);
    (void)view;
}

TEST_F(ScrollViewTest, TheWheelOverItAndTheKeysScrollItAndNothingElse) {
    ScrollView& view = addView();
    const float end = view.maxScroll();
    harness_->wheel(160, 240, 48);
    EXPECT_FLOAT_EQ(view.scrollY(), 48);
    harness_->wheel(10, 460, 48);  // beside the view
    EXPECT_FLOAT_EQ(view.scrollY(), 48);
    harness_->wheel(160, 240, -500);
    EXPECT_FLOAT_EQ(view.scrollY(), 0) << "held at the top";
    harness_->advance(100);
    EXPECT_TRUE(harness_->findByName("scrollview.bar")->isVisible) << "the bar shows the move";

    struct Press {
        const char* key;
        float expected;
    };
    const Press presses[] = {{"down", 40}, {"down", 80},          {"up", 40}, {"pagedown", 40 + 270},
                             {"end", end}, {"pageup", end - 270}, {"home", 0}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        harness_->key(p.key);
        EXPECT_FLOAT_EQ(view.scrollY(), p.expected);
    }
    EXPECT_EQ(beneath_.keys, 0);
    view.isVisible = false;  // a view not on screen leaves the keys alone
    harness_->key("end");
    harness_->wheel(160, 240, 48);
    EXPECT_FLOAT_EQ(view.scrollY(), 0);
}

}  // namespace
}  // namespace spectra::engine
