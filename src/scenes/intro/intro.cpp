// The intro's timed sequence: wait, fade in, hold, fade out, leave.
#include "scenes/intro/intro.h"

#include "engine/shapes.h"
#include "scenes/screen_flow.h"

namespace spectra::scenes {

void IntroScene::create() {
    auto& group = view();
    auto& backdrop = group.add<engine::Rectangle>(context_.contentWidth(), context_.contentHeight());
    backdrop.name = "introBackdrop";
    backdrop.fillColor = engine::BLACK;
    backdrop.setPosition(context_.centerX(), context_.centerY());
    // Touches are let through until the show has finished. From then on each one is consumed, even
    // after leaving, but only a press that begins while left_ is false ends the intro.
    backdrop.setOnTouch([this](const engine::TouchEvent& event) {
        if (!listening_) return false;
        if (event.phase == engine::TouchPhase::Began && !left_) leave();
        return true;
    });

    // The maker's logo is the same in every theme.
    logo_ = &group.add<engine::Image>(LOGO_IMAGE, LOGO_WIDTH, LOGO_HEIGHT);
    logo_->name = "introLogo";
    logo_->setPosition(context_.centerX(), context_.centerY());
    logo_->alpha = 0;

    auto& skip = group.insert(context_.ui().newText(
        SKIP_TEXT, context_.centerX(), context_.contentHeight() - SKIP_ABOVE_BOTTOM,
        {.font = context_.standardFont(), .fontSize = SKIP_SIZE, .color = {0.62f, 0.62f, 0.66f, 1}}));
    skip.name = "introSkip";
}

// Starts a chain in which each step's end starts the next: by the constants 1500 + 1 + 3000 + 1500
// + 1 + 1500 = 7502 ms if nobody touches the screen.
void IntroScene::show(engine::ScenePhase phase) {
    if (phase != engine::ScenePhase::Did) return;
    listening_ = true;
    timer_ = context_.timers().start(WAIT_MS, [this](const engine::TimerEvent&) {
        timer_.reset();
        if (!left_) fadeIn();
    });
}

void IntroScene::fadeIn() {
    engine::TweenOptions options;
    options.time = FADE_IN_MS;
    options.delay = FADE_DELAY_MS;
    options.onComplete = [this](engine::DisplayObject&) {
        // Forgotten before the next step, so tween_ holds a value only while a fade is pending or
        // running and stopSequence() cancels no finished one.
        tween_.reset();
        if (!left_) hold();
    };
    tween_ = context_.tweens().to(*logo_, {.alpha = 1.0f}, options);
}

void IntroScene::hold() {
    timer_ = context_.timers().start(HOLD_MS, [this](const engine::TimerEvent&) {
        timer_.reset();
        if (!left_) fadeOut();
    });
}

void IntroScene::fadeOut() {
    engine::TweenOptions options;
    options.time = FADE_OUT_MS;
    options.delay = FADE_DELAY_MS;
    options.onComplete = [this](engine::DisplayObject&) {
        tween_.reset();
        if (!left_) leave();
    };
    tween_ = context_.tweens().to(*logo_, {.alpha = 0.0f}, options);
}

// Reached by a touch or by the end of the fade out. left_ is set first, so neither a second touch
// nor a late callback can finish the screen twice.
void IntroScene::leave() {
    left_ = true;
    stopSequence();
    // The menu clears this flag when it is created, so the instructions come up until the menu has
    // been built once.
    if (context_.settings().getFirstLaunch()) {
        context_.log().write("gotoInstructions...First Launch");
        finishScreen(context_, Outcome::FirstLaunch);
    } else {
        finishScreen(context_, Outcome::IntroOver);
    }
}

// Can be called again at no cost: leave() and destroy() both do, and an empty tween_ is skipped.
void IntroScene::stopSequence() {
    timer_.reset();
    if (tween_) context_.tweens().cancel(*tween_);
    tween_.reset();
}

void IntroScene::hide(engine::ScenePhase phase) {
    // Waits for Did, so touches during the change of screen are still consumed here.
    if (phase == engine::ScenePhase::Did) listening_ = false;
}

void IntroScene::destroy() {
    stopSequence();
}

}  // namespace spectra::scenes
