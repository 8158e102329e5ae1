// The busy spinner: one at most, spinning on the virtual clock, above every screen through a change.
#include "engine/widgets/spinner.h"

#include <gtest/gtest.h>

#include "widget_fixture.h"

namespace spectra::engine {
namespace {

// Looks only at the overlay's direct children and adds one for each that casts to Spinner, so it
// sees what is really in the display tree rather than what BusyIndicator reports.
int spinnersOnOverlay(App& app) {
    int count = 0;
    for (std::size_t i = 0; i < app.overlay().numChildren(); ++i) {
        count += dynamic_cast<Spinner*>(&app.overlay().child(i)) != nullptr;
    }
    return count;
}

class SpinnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_ = testing::makeWidgetHarness();
        ASSERT_TRUE(harness_);
        testing::showPlainScene(*harness_, beneath_);
    }
    std::unique_ptr<Harness> harness_;
    testing::Beneath beneath_;
};

TEST_F(SpinnerTest, AtMostOneAndRemovedOnRequest) {
    BusyIndicator busy(harness_->app());
    EXPECT_FALSE(busy.hide());
    EXPECT_TRUE(busy.show(160, 240));
    // A second show is refused and does not move the first: the centre checked below is still 160,
    // not 100.
    EXPECT_FALSE(busy.show(100, 100));
    harness_->frame();
    EXPECT_EQ(spinnersOnOverlay(harness_->app()), 1);
    ASSERT_NE(busy.spinner(), nullptr);
    EXPECT_EQ(Harness::boundsOf(*busy.spinner()).center().x, 160);
    EXPECT_TRUE(busy.spinner()->isSpinning());
    EXPECT_TRUE(busy.hide());
    harness_->frame();
    EXPECT_EQ(spinnersOnOverlay(harness_->app()), 0);
    EXPECT_FALSE(busy.hide());
    EXPECT_TRUE(busy.show(160, 240));  // and it can come back
    harness_->frame();
    EXPECT_EQ(spinnersOnOverlay(harness_->app()), 1);
}

TEST_F(SpinnerTest, TurnsOnceASecondInTwelveSteps) {
    BusyIndicator busy(harness_->app());
    busy.show(160, 240);
    const Spinner& spinner = *busy.spinner();
    EXPECT_EQ(spinner.leadingSpoke(), 0);
    // Twelve steps in 1000 ms make about 83.3 ms a step: 250 ms is 3 steps, 750 ms is 9, and at
    // 1000 ms the twelfth step wraps round to 0.
    harness_->advance(250);
    EXPECT_EQ(spinner.leadingSpoke(), 3);
    harness_->advance(500);
    EXPECT_EQ(spinner.leadingSpoke(), 9);
    harness_->advance(250);
    EXPECT_EQ(spinner.leadingSpoke(), 0);
    busy.spinner()->stop();
    // Still turning, it would be four steps further on after 400 ms.
    harness_->advance(400);
    EXPECT_EQ(spinner.leadingSpoke(), 0);
}

TEST_F(SpinnerTest, StaysOnTopAcrossAScreenChangeAndTakesNoTouches) {
    BusyIndicator busy(harness_->app());
    busy.show(160, 240);
    harness_->frame();
    harness_->render();
    const auto before = harness_->pixelAt(160 - 26, 240 - 26);  // on the dark backing, off the spokes
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("spinner")));

    testing::Beneath other;
    harness_->app().scenes().add("other", [&other] {
        return std::make_unique<testing::PlainScene>(other, Color{0.7f, 0.2f, 0.25f, 1}, "Other");
    });
    // The change takes 400 ms, so the checks fall at 200 ms, in the middle of it, and at 600 ms,
    // when it is over.
    harness_->app().scenes().goTo("other", 400);
    harness_->advance(200);  // halfway through the fade
    harness_->render();
    EXPECT_TRUE(busy.isShown());
    // The new screen's red is 0.7 of 255, about 178, so a red value under 110 here means the dark
    // backing still covers it.
    EXPECT_LT(harness_->pixelAt(160 - 26, 240 - 26).r, 110);
    harness_->advance(400);
    ASSERT_EQ(harness_->app().scenes().current(), "other");
    harness_->render();
    const auto after = harness_->pixelAt(160 - 26, 240 - 26);
    EXPECT_LT(before.r, 110);
    EXPECT_LT(after.r, 110);
    EXPECT_GT(harness_->pixelAt(20, 20).r, 150);  // the new screen's red around it

    harness_->tap(160, 240);  // reaches the screen's button through the spinner
    // The count goes to the new scene's own Beneath, not to beneath_.
    EXPECT_EQ(other.taps, 1);
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("spinner_after_scene_change")));
}

}  // namespace
}  // namespace spectra::engine
