// Widgets that change with time ask the sleeping loop for their frames: a caret blinks and a spinner
// turns at their own pace while nothing else happens.
#include <gtest/gtest.h>

#include "engine/widgets/spinner.h"
#include "engine/widgets/text_field.h"
#include "widget_fixture.h"

namespace spectra::engine {
namespace {

TEST(SleepingLoopTest, ABlinkingCaretIsShownAtEachBlinkAndNotMoreOften) {
    auto h = testing::makeWidgetHarness();
    auto& field = h->app().sceneLayer().add<TextField>(h->app(), 200, 40);
    field.setPosition(160, 240);
    h->advanceSleeping(100);
    EXPECT_EQ(h->advanceSleeping(3000), 3) << "an unfocused field sleeps as long as the loop may";
    field.setFocus(true);
    h->advanceSleeping(10);
    const auto before = h->app().framesPresented();
    const int steps = h->advanceSleeping(4 * 530 + 5);
    EXPECT_EQ(h->app().framesPresented() - before, 4u);
    EXPECT_LE(steps, 12);
}

TEST(SleepingLoopTest, ASpinnerShowsEachOfItsStepsAndAStoppedOneSleeps) {
    auto h = testing::makeWidgetHarness();
    auto& spinner = h->app().sceneLayer().add<Spinner>(h->app());
    spinner.setPosition(160, 240);
    spinner.start();
    h->advanceSleeping(1);
    auto before = h->app().framesPresented();
    h->advanceSleeping(1000);  // one turn of twelve steps
    EXPECT_NEAR(static_cast<double>(h->app().framesPresented() - before), 12, 1);
    spinner.stop();
    h->advanceSleeping(100);
    before = h->app().framesPresented();
    EXPECT_EQ(h->advanceSleeping(3000), 3);
    EXPECT_EQ(h->app().framesPresented(), before);
}

}  // namespace
}  // namespace spectra::engine
