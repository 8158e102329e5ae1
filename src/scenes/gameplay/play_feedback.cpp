// The shake, the rising value and the end notice of the play screen.
#include "scenes/gameplay/play_feedback.h"

#include <algorithm>

#include "core/utility.h"
#include "engine/shapes.h"

namespace spectra::scenes::gameplay {

PlayFeedback::PlayFeedback(engine::Group& layer, engine::Tweens& tweens, engine::Timers& timers,
                           const kit::Ui& ui, FeedbackStyle style, engine::Bounds content)
    : layer_(layer), tweens_(tweens), timers_(timers), ui_(ui), style_(std::move(style)), content_(content) {}

// The layer may already be gone with the screen's view; only what is reached by reference is touched.
PlayFeedback::~PlayFeedback() {
    putShakenBack();
}

// ---- the shake ----

void PlayFeedback::shake(std::initializer_list<Shaken> parts) {
    putShakenBack();
    for (const Shaken& part : parts) {
        part.object.x = part.homeX;
        shaken_.emplace_back(part.object.ref(), part.homeX);
    }
    shakeStep(0);
}

// The first part's tween leads: its end starts the next step for all of them.
void PlayFeedback::shakeStep(std::size_t step) {
    if (shaken_.empty() || shaken_.front().first.get() == nullptr) {
        shaken_.clear();
        return;
    }
    if (step == SHAKE_OFFSETS.size()) {
        // Exactly home, whatever the arithmetic of the steps left behind.
        putShakenBack();
        return;
    }
    bool leader = true;
    for (const auto& [ref, home] : shaken_) {
        engine::DisplayObject* object = ref.get();
        if (object == nullptr) continue;
        engine::TweenOptions options{.time = SHAKE_STEP_MS, .easing = engine::easing::inOutSine};
        if (leader) options.onComplete = [this, step](engine::DisplayObject&) { shakeStep(step + 1); };
        leader = false;
        tweens_.to(*object, {.x = home + SHAKE_OFFSETS[step]}, std::move(options));
    }
}

void PlayFeedback::putShakenBack() {
    for (const auto& [ref, home] : shaken_) {
        if (engine::DisplayObject* object = ref.get()) {
            tweens_.cancel(*object);
            object->x = home;
        }
    }
    shaken_.clear();
}

// ---- the rising value ----

void PlayFeedback::riseValue(std::int64_t value, engine::Vec2 from) {
    auto label =
        ui_.newText("+" + utility::CommaValue(value), from.x, from.y,
                    {.font = style_.font, .fontSize = RISE_SIZE, .color = style_.valueColor, .shadow = true});
    label->name = "risingValue";
    // A long value beside the screen's edge is moved in rather than cut.
    const float half = label->mainText().width() / 2 + kit::TextGroup::SHADOW_OFFSET;
    const float low = content_.xMin + half + RISE_EDGE_MARGIN;
    const float high = content_.xMax - half - RISE_EDGE_MARGIN;
    if (low <= high) label->x = std::clamp(from.x, low, high);
    engine::DisplayObject& shown = layer_.insert(std::move(label));
    tweens_.to(shown, {.y = from.y - RISE_DISTANCE}, {.time = RISE_MS, .easing = engine::easing::outQuad});
    tweens_.to(shown, {.alpha = 0},
               {.time = RISE_MS - RISE_HOLD_MS,
                .delay = RISE_HOLD_MS,
                .onComplete = [](engine::DisplayObject& object) { object.removeSelf(); }});
}

// ---- the end notice ----

void PlayFeedback::showEndNotice(engine::Vec2 centre, std::function<void()> done) {
    if (endNoticeShown()) return;
    noticeDone_ = std::move(done);
    auto& notice = layer_.add<engine::Group>();
    notice.name = "endNotice";
    notice_ = notice.ref();

    // The veil covers the whole screen, so no touch reaches the board, the column or a button.
    auto& veil = notice.add<engine::Rectangle>(content_.width() + 2 * END_NOTICE_VEIL_BLEED,
                                               content_.height() + 2 * END_NOTICE_VEIL_BLEED);
    veil.fillColor = engine::BLACK;
    veil.alpha = END_NOTICE_VEIL_ALPHA;
    veil.isHitTestable = true;
    veil.name = "endNoticeVeil";
    veil.setPosition(content_.center().x, content_.center().y);
    veil.setOnTouch([this](const engine::TouchEvent& event) {
        if (event.phase == engine::TouchPhase::Ended) skipEndNotice();
        return true;
    });
    veil.setOnTap([](const engine::TapEvent&) { return true; });

    auto& box = notice.add<engine::Rectangle>(END_NOTICE_WIDTH, END_NOTICE_HEIGHT, END_NOTICE_RADIUS);
    box.fillColor = style_.noticeFill;
    box.strokeColor = style_.noticeBorder;
    box.strokeWidth = 1;
    box.setPosition(centre.x, centre.y);
    auto text = ui_.newText(END_NOTICE_TEXT, centre.x, centre.y,
                            {.font = style_.font,
                             .fontSize = END_NOTICE_TEXT_SIZE,
                             .color = style_.textColor,
                             .shadow = true,
                             .wrapWidth = END_NOTICE_TEXT_WIDTH,
                             .align = engine::TextAlign::Center});
    text->name = "endNoticeText";
    notice.insert(std::move(text));

    notice.alpha = 0;
    tweens_.to(notice, {.alpha = 1}, {.time = END_NOTICE_FADE_IN_MS});
    noticeTimer_ = timers_.start(END_NOTICE_MS, [this](const engine::TimerEvent&) { finishNotice(); });
}

void PlayFeedback::skipEndNotice() {
    if (endNoticeShown()) finishNotice();
}

void PlayFeedback::pauseEndNotice() {
    if (noticeTimer_) timers_.pause(noticeTimer_.id());
}

void PlayFeedback::resumeEndNotice() {
    if (noticeTimer_) timers_.resume(noticeTimer_.id());
}

// The notice stays on screen under the fade to the next screen; `done` may end this object's screen.
void PlayFeedback::finishNotice() {
    noticeTimer_.reset();
    std::function<void()> done = std::move(noticeDone_);
    noticeDone_ = nullptr;
    if (done) done();
}

void PlayFeedback::cancel() {
    putShakenBack();
    for (std::size_t i = layer_.numChildren(); i-- > 0;) {
        engine::DisplayObject& child = layer_.child(i);
        tweens_.cancel(child);
        child.removeSelf();
    }
    notice_ = {};
    noticeTimer_.reset();
    noticeDone_ = nullptr;
}

}  // namespace spectra::scenes::gameplay
