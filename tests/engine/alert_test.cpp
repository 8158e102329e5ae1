// Alert dialogs through the headless harness: answers by touch and key, dismissal, the shield over the
// screen beneath, one at a time, and how they look.
#include "engine/widgets/alert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "widget_fixture.h"

namespace spectra::engine {
namespace {

using testing::Beneath;
using testing::centreOf;

// Drives real alerts over a plain scene and checks what comes back. Each test gets its own
// harness, a scene whose touches and taps are counted in beneath_, and an Alerts built on the
// harness's app. Tests ask a question, send touches or keys, and compare the indexes that the
// callbacks put in results_. An answer is chosen on input but delivered on a later frame, so a
// frame has to run between the input and the check.
class AlertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness_ = testing::makeWidgetHarness();
        ASSERT_TRUE(harness_);
        testing::showPlainScene(*harness_, beneath_);
        alerts_ = std::make_unique<Alerts>(harness_->app(), WidgetFonts{testing::FONT, testing::BOLD_FONT});
    }
    // The alerts go first, while the harness whose app they were built on still exists.
    void TearDown() override { alerts_.reset(); }

    void ask(std::vector<std::string> buttons = {"Yes", "No"}) {
        // The subscription has to be kept, since letting it go drops the answer. The vector holds
        // those of repeated asks until the test is over.
        answers_.push_back(alerts_->show("Continue", "A previous game was found.  Do you want to load it?",
                                         std::move(buttons),
                                         [this](const AlertResult& result) { results_.push_back(result.index); }));
        // Taps are aimed at where the labels are found, so the panel has to be settled before a
        // test looks for them.
        harness_->advance(300);  // past the pop-in
    }
    Vec2 button(const std::string& label) {
        Text* text = harness_->findText(label);
        // A missing label is recorded as a failure and gives a default point, so the test runs on
        // instead of reading through a null pointer.
        EXPECT_NE(text, nullptr) << label;
        return text != nullptr ? centreOf(*text) : Vec2{};
    }

    std::unique_ptr<Harness> harness_;
    Beneath beneath_;
    std::unique_ptr<Alerts> alerts_;
    // Buttons count from 1 in the order given, and 0 means dismissed without a choice: with
    // {"Yes", "No"}, "No" is 2.
    std::vector<int> results_;
    std::vector<Subscription> answers_;
};

TEST_F(AlertTest, TappedButtonIsAnsweredOnALaterFrameWithItsIndex) {
    ask();
    const Vec2 no = button("No");
    // Down and up are sent separately with no frame between or after, which leaves a moment to see
    // that the answer is chosen but not yet delivered.
    harness_->touchDown(no.x, no.y);
    harness_->touchUp(no.x, no.y);
    EXPECT_TRUE(results_.empty());  // never from inside the touch
    harness_->frame();
    EXPECT_EQ(results_, std::vector<int>{2});
    EXPECT_FALSE(alerts_->isShowing());
    EXPECT_EQ(harness_->findText("No"), nullptr);
    EXPECT_EQ(beneath_.touches + beneath_.taps, 0);  // the button beneath lies right under "No"
}

TEST_F(AlertTest, KeysAnswerOnTheDesktop) {
    int screenKeys = 0;
    const Subscription screenListener = harness_->app().addKeyListener([&](const KeyEvent&) {
        ++screenKeys;
        return false;
    });
    struct Case {
        const char* key;
        int expected;
    };
    // Both enter keys choose the first button, here "Rate", so 1; back chooses none, so 0.
    for (const Case c : {Case{"return", 1}, Case{"keypad enter", 1}, Case{"back", 0}}) {
        results_.clear();
        ask({"Rate", "Not now"});
        harness_->key("a");  // not an answer, and not the screen's either
        harness_->frame();
        EXPECT_TRUE(results_.empty()) << c.key;
        harness_->key(c.key);
        harness_->frame();
        EXPECT_EQ(results_, std::vector<int>{c.expected}) << c.key;
    }
    // Neither the presses nor their releases reached the screen; once the alerts are gone, keys do.
    EXPECT_EQ(screenKeys, 0);
    harness_->key("back");
    // One key() call is a press and a release, so this single call counts 2.
    EXPECT_EQ(screenKeys, 2);
}

TEST_F(AlertTest, TapOutsideThePanelDismissesAndReachesNothingBeneath) {
    ask();
    const DisplayObject* panel = harness_->findByName("alert.face");
    ASSERT_NE(panel, nullptr);
    // Taken by value while the panel is up, because the second tap needs the same spot after the
    // panel has gone.
    const Bounds box = Harness::boundsOf(*panel);
    // Above the panel but still on the button beneath.
    harness_->tap(160, box.yMin - 20);
    // No frame() is needed here: unlike a bare touchDown and touchUp, tap() has the answer
    // delivered by the time it returns.
    EXPECT_EQ(results_, std::vector<int>{0});
    EXPECT_EQ(beneath_.touches + beneath_.taps, 0);
    // Once it is gone the screen is live again.
    harness_->tap(160, box.yMin - 20);
    EXPECT_EQ(beneath_.taps, 1);
}

TEST_F(AlertTest, TouchesInsideThePanelButOffTheButtonsDoNothing) {
    ask();
    const Vec2 title = centreOf(*harness_->findText("Continue"));
    harness_->tap(title.x, title.y);
    // Slid off a button before lifting: no answer either.
    const Vec2 yes = button("Yes");
    harness_->touchDown(yes.x, yes.y);
    harness_->frame();
    // Only the height changes, to the title's, so the finger ends inside the panel but off the
    // button; lifting outside the panel would test something else.
    harness_->touchMove(yes.x, title.y);
    harness_->touchUp(yes.x, title.y);
    harness_->frame();
    // A touch that began outside and ends on a button is no choice.
    harness_->touchDown(10, 10);
    harness_->touchUp(yes.x, yes.y);
    harness_->frame();
    // One check covers all three touches: an answer or a dismissal from any of them would have
    // left an index here.
    EXPECT_TRUE(results_.empty());
    EXPECT_TRUE(alerts_->isShowing());
    EXPECT_EQ(beneath_.touches + beneath_.taps, 0);
}

TEST_F(AlertTest, OneAtATimeInTheOrderAsked) {
    // The offsets tell the two alerts apart in one list: "OK" on the first gives 10 + 1 = 11, and
    // "C", third on the second, gives 20 + 3 = 23.
    const Subscription first =
        alerts_->show("First", "", {"OK"}, [this](const AlertResult& r) { results_.push_back(10 + r.index); });
    const Subscription second = alerts_->show("Second", "", {"A", "B", "C"},
                                              [this](const AlertResult& r) { results_.push_back(20 + r.index); });
    harness_->advance(300);
    EXPECT_NE(harness_->findText("First"), nullptr);
    EXPECT_EQ(harness_->findText("Second"), nullptr);
    // The alert on screen is not counted as waiting, so two asked leaves 1.
    EXPECT_EQ(alerts_->waiting(), 1u);
    harness_->key("return");
    harness_->advance(300);
    EXPECT_EQ(harness_->findText("First"), nullptr);
    ASSERT_NE(harness_->findText("Second"), nullptr);
    const Vec2 c = button("C");
    harness_->tap(c.x, c.y);
    EXPECT_EQ(results_, (std::vector<int>{11, 23}));
}

TEST_F(AlertTest, AnAnswerMayAskAgain) {
    // Declared outside the callback so that the second subscription outlives it; a local one would
    // end with the callback and its answer would be dropped.
    Subscription again;
    const Subscription first = alerts_->show(
        "Missing Name", "Please enter the player name before pressing submit.", {"Ok"}, [&](const AlertResult& r) {
            results_.push_back(r.index);
            again = alerts_->show("Again", "", {},
                                  [this](const AlertResult& second) { results_.push_back(100 + second.index); });
        });
    harness_->advance(300);
    harness_->key("return");
    harness_->advance(300);
    ASSERT_NE(harness_->findText("OK"), nullptr);  // no buttons given: one "OK"
    harness_->key("back");
    harness_->frame();
    // Return on the first alert gives 1; back on the second gives 100 + 0.
    EXPECT_EQ(results_, (std::vector<int>{1, 100}));
}

// An answer let go is dropped wherever it stands: waiting its turn, on screen, or answered and
// waiting for the frame; the alert itself stays and is answered as usual.
TEST_F(AlertTest, ALetGoAnswerIsDropped) {
    for (const char* when : {"waiting", "shown", "answered"}) {
        SCOPED_TRACE(when);
        results_.clear();
        Subscription first = alerts_->show("First", "", {"OK"}, [this](const AlertResult& r) {
            results_.push_back(10 + r.index);
        });
        Subscription second = alerts_->show("Second", "", {"OK"}, [this](const AlertResult& r) {
            results_.push_back(20 + r.index);
        });
        // Let go before any frame has run, while the second alert is still queued behind the
        // first.
        if (std::string_view(when) == "waiting") second.reset();
        harness_->advance(300);
        if (std::string_view(when) == "shown") first.reset();
        harness_->key("return");
        // This falls between the key that chooses and the frame that delivers, so an answer
        // already chosen is dropped too.
        if (std::string_view(when) == "answered") first.reset();
        harness_->advance(300);
        ASSERT_NE(harness_->findText("Second"), nullptr);
        harness_->key("return");
        harness_->frame();
        EXPECT_FALSE(alerts_->isShowing());
        // Letting go of second leaves only the first alert's 10 + 1; letting go of first, shown or
        // answered, leaves only 20 + 1.
        const std::vector<int> heard = std::string_view(when) == "waiting" ? std::vector<int>{11}
                                                                           : std::vector<int>{21};
        EXPECT_EQ(results_, heard);
    }
}

TEST_F(AlertTest, TwoShortAnswersSitSideBySideOthersStack) {
    ask({"Yes", "No"});
    EXPECT_NEAR(button("Yes").y, button("No").y, 0.5);
    EXPECT_LT(button("Yes").x, button("No").x);
    alerts_->dismiss();
    harness_->frame();
    // Two buttons again, but with longer labels, so the count alone does not decide the layout;
    // the three short ones below stack as well.
    ask({"Keep playing", "Start a new game"});
    EXPECT_LT(button("Keep playing").y + 30, button("Start a new game").y);
    alerts_->dismiss();
    harness_->frame();
    ask({"One", "Two", "Three"});
    EXPECT_LT(button("One").y, button("Two").y);
    EXPECT_LT(button("Two").y, button("Three").y);
    EXPECT_NEAR(button("One").x, button("Three").x, 0.5);
    alerts_->dismiss();
    harness_->frame();
    // Each dismiss() is heard as an answer of 0, one for each of the three layouts.
    EXPECT_EQ(results_, (std::vector<int>{0, 0, 0}));
}

TEST_F(AlertTest, Screenshots) {
    ask();
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("alert_two_buttons")));
    // The dimmed backdrop darkens the screen around the panel.
    harness_->render();
    const auto dimmed = harness_->pixelAt(20, 20);
    // The limit works out at 107 (0.6 * 255 * 0.7, cut to a whole number); the same pixel must
    // rise above 140 once the alert has gone.
    EXPECT_LT(dimmed.b, static_cast<int>(0.6 * 255 * 0.7));
    const Vec2 no = button("No");
    harness_->touchDown(no.x, no.y);
    harness_->frame();
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("alert_two_buttons_pressed")));
    // Cancelled rather than lifted, because lifting on "No" would answer the alert before
    // dismiss() could.
    harness_->touchCancel(no.x, no.y);
    alerts_->dismiss();
    harness_->frame();
    harness_->render();
    EXPECT_GT(harness_->pixelAt(20, 20).b, 140);

    alerts_->tell("Rate", "You have been playing the game for awhile now, please take the time to rate the app.",
                  {"Rate", "Not now", "Remind me later"});
    harness_->advance(300);
    const Vec2 second = button("Not now");
    harness_->touchDown(second.x, second.y);
    harness_->frame();
    ASSERT_TRUE(harness_->screenshot(testing::shotPath("alert_three_buttons_pressed")));
    harness_->touchUp(second.x, second.y);
    harness_->frame();
    EXPECT_FALSE(alerts_->isShowing());  // no callback is fine too
}

}  // namespace
}  // namespace spectra::engine
