// Scroll view mechanics: drag, rubber band past the ends, momentum under friction, the scroll bar, and
// handing short touches on to the content.
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/shapes.h"

namespace spectra::engine {

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
// Used in two ways: drag samples older than this are dropped, and a finger that rested this long
// before lifting starts no fling.
constexpr double VELOCITY_WINDOW_MS = 100;
constexpr float STOP_SPEED = 0.01f;  // units per ms, below which a fling has ended
constexpr double SPRING_MS = 80;     // time constant of the return from past an end
constexpr double BAR_FADE_AFTER_MS = 500;
// What the arrow keys and the page keys move, in content units and in shares of the view's height.
constexpr float KEY_STEP = 40;
constexpr float PAGE_SHARE = 0.9f;
constexpr double BAR_FADE_MS = 250;
constexpr float BAR_WIDTH = 3;
constexpr float BAR_INSET = 2.5f;
constexpr float BAR_MIN_LENGTH = 24;

}  // namespace

// The children go from back to front: content, touch area, bar. Touches and taps land on the touch
// area and are passed on to the content by hand, while frame moves the content between touches.
ScrollView::ScrollView(App& app, float width, float height, ScrollViewOptions options)
    : app_(app), options_(options), width_(width), height_(height) {
    clip = Bounds{-width / 2, -height / 2, width / 2, height / 2};
    content_ = &add<Group>();
    content_->name = "scrollview.content";

    // Lies over the content so a touch can still turn into a scroll after it began on a button.
    hitArea_ = &add<Rectangle>(width, height);
    // Invisible at alpha 0, so the hit-testable flag on the next line is what lets it receive
    // touches.
    hitArea_->alpha = 0;
    hitArea_->isHitTestable = true;
    hitArea_->setOnTouch([this](const TouchEvent& event) { return onTouch(event); });
    hitArea_->setOnTap([this](const TapEvent& event) { return onTap(event); });

    bar_ = &add<Rectangle>(BAR_WIDTH, BAR_MIN_LENGTH, BAR_WIDTH / 2);
    bar_->fillColor = options_.scrollBarColor;
    bar_->isVisible = false;
    bar_->name = "scrollview.bar";

    frameListener_ = app_.addFrameListener([this](double now) { frame(now); });
    wheelListener_ = app_.addWheelListener([this](const WheelEvent& e) { return onWheel(e); });
    keyListener_ = app_.addKeyListener([this](const KeyEvent& e) { return onKey(e); });
    place();
}

// Climbs to the topmost ancestor, failing on a hidden or fully transparent object on the way. The
// last comparison rejects a view in a tree that isn't attached to the app's root.
bool ScrollView::isShown() const {
    const DisplayObject* o = this;
    for (; o->parent() != nullptr; o = o->parent())
        if (!o->isVisible || o->alpha <= 0) return false;
    return o == &app_.root();
}

// Setting lastMotion_ makes the bar appear, and the requested frame draws it and starts its fade.
// With a maximum of 400, moving by 40 from 380 stops at 400.
void ScrollView::scrollBy(float offset) {
    scroll_ = clamped(scroll_ + offset);
    velocity_ = 0;
    samples_.clear();
    lastMotion_ = app_.now();
    place();
    app_.requestFrame();
}

bool ScrollView::onWheel(const WheelEvent& event) {
    if (dragging_ || !isShown()) return false;
    const Bounds box = contentBounds();
    if (event.x < box.xMin || event.x > box.xMax || event.y < box.yMin || event.y > box.yMax) return false;
    scrollBy(event.dy);
    return true;
}

bool ScrollView::onKey(const KeyEvent& event) {
    // False leaves the key to other listeners, which includes the case of content that fits and
    // has nowhere to scroll.
    if (event.phase != KeyPhase::Down || dragging_ || maxScroll() <= 0 || !isShown()) return false;
    const float page = height_ * PAGE_SHARE;
    const std::string& k = event.keyName;
    if (k == "up" || k == "down") {
        scrollBy(k == "up" ? -KEY_STEP : KEY_STEP);
    } else if (k == "pageup" || k == "pagedown") {
        scrollBy(k == "pageup" ? -page : page);
    } else if (k == "home" || k == "end") {
        // Expressed as offsets from the present scroll, so that scrollBy lands exactly on 0 or the
        // maximum.
        scrollBy(k == "home" ? -scroll_ : maxScroll() - scroll_);
    } else {
        return false;
    }
    return true;
}

// Measured anew on each call, so content added later counts at once. Content reaching down to 900
// with a padding of 20 in a view 480 high gives 440; content that fits gives 0.
float ScrollView::maxScroll() const {
    const Bounds bounds = content_->localBounds();
    const float contentHeight = std::max(0.0f, bounds.yMax) + options_.bottomPadding;
    return std::max(0.0f, contentHeight - height_);
}

float ScrollView::clamped(float offset) const {
    return std::clamp(offset, 0.0f, maxScroll());
}

// Being past an end counts as motion even at zero velocity, which keeps frames coming until the
// spring has brought the content back.
bool ScrollView::isMoving() const {
    return dragging_ || velocity_ != 0 || scroll_ != clamped(scroll_);
}

void ScrollView::scrollTo(float offset) {
    scroll_ = clamped(offset);
    velocity_ = 0;
    samples_.clear();
    place();
}

void ScrollView::forward(const TouchEvent& event) {
    // The pressed object may have been removed since the touch began; then there is nothing to
    // tell.
    DisplayObject* target = pressed_.get();
    if (target == nullptr || !target->onTouch()) return;
    TouchEvent copy = event;
    copy.target = target;
    target->onTouch()(copy);
    // The view keeps the focus whatever the content asked for: it decides between press and scroll.
    if (event.phase == TouchPhase::Began || event.phase == TouchPhase::Moved)
        app_.setFocus(hitArea_, event.id);
}

void ScrollView::beginDrag(const TouchEvent& event) {
    if (pressed_) {
        TouchEvent cancel = event;
        // The object that took the press hears that it was cancelled, so it can drop its pressed
        // look and doesn't wait for an end that won't come.
        cancel.phase = TouchPhase::Cancelled;
        forward(cancel);
        pressed_ = ObjectRef();
    }
    dragging_ = true;
    touchScrolled_ = true;
    // Taken from the present position, not from where the touch began, so the content doesn't jump
    // by the threshold distance when scrolling sets in.
    dragStartY_ = event.y;
    dragStartScroll_ = scroll_;
    velocity_ = 0;
    samples_.clear();
    samples_.emplace_back(event.time, scroll_);
}

bool ScrollView::onTouch(const TouchEvent& event) {
    switch (event.phase) {
        case TouchPhase::Began: {
            if (touching_) return true;  // one finger scrolls at a time
            touching_ = true;
            touch_ = event.id;
            touchScrolled_ = false;
            pressed_ = ObjectRef();
            // Must be read before the velocity is cleared, or a caught fling would look like
            // content at rest.
            const bool wasMoving = isMoving();
            velocity_ = 0;
            if (wasMoving) {
                // A touch on gliding content catches it; it presses nothing.
                touchScrolled_ = true;
            } else {
                // Candidates are tried in turn until a handler returns true; that object then gets
                // the later phases through forward. References are used because a handler may
                // remove objects further down the list.
                for (const ObjectRef& candidate : hitTest(*content_, Vec2{event.x, event.y}, false)) {
                    DisplayObject* object = candidate.get();
                    if (object == nullptr || !object->onTouch()) continue;
                    TouchEvent copy = event;
                    copy.target = object;
                    if (object->onTouch()(copy)) {
                        pressed_ = candidate;
                        break;
                    }
                }
            }
            app_.setFocus(hitArea_, event.id);
            return true;
        }
        case TouchPhase::Moved:
            if (!touching_ || event.id != touch_) return true;
            if (!dragging_) {
                // Only vertical distance counts. With a threshold of 8, a touch begun at 100 is
                // still a press at 107 and a scroll at 108; sideways movement alone never starts
                // one.
                if (std::abs(event.y - event.yStart) < options_.dragThreshold) {
                    forward(event);
                    return true;
                }
                beginDrag(event);
            }
            {
                const float wanted = dragStartScroll_ - (event.y - dragStartY_);
                // Past either end the content follows the finger at half the distance.
                const float inside = clamped(wanted);
                // A drag begun at scroll 50 and pulled down 80 units wants -30; the nearest valid
                // offset is 0, so the content goes to -15.
                scroll_ = inside + (wanted - inside) / 2;
                samples_.emplace_back(event.time, scroll_);
                // At least two samples stay, since the release needs a pair to work out a speed.
                while (samples_.size() > 2 && event.time - samples_.front().first > VELOCITY_WINDOW_MS) {
                    samples_.pop_front();
                }
                lastMotion_ = event.time;
                place();
            }
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!touching_ || event.id != touch_) return true;
            touching_ = false;
            app_.setFocus(nullptr, event.id);
            if (dragging_) {
                dragging_ = false;
                velocity_ = 0;
                // A finger held still sends no moves, so an old last sample means it had stopped
                // before it lifted.
                if (samples_.size() >= 2 && event.time - samples_.back().first < VELOCITY_WINDOW_MS) {
                    const double span = samples_.back().first - samples_.front().first;
                    // Moves can share one timestamp, and dividing by a zero span must be avoided.
                    // Otherwise 100 units over 80 ms give a velocity of 1.25.
                    if (span > 0) {
                        velocity_ =
                            static_cast<float>((samples_.back().second - samples_.front().second) / span);
                    }
                }
                if (scroll_ != clamped(scroll_)) velocity_ = 0;  // the spring brings it back instead
                samples_.clear();
                // The first step of the fling is then timed from the release rather than from an
                // earlier frame.
                lastFrame_ = event.time;
            } else {
                // A short touch passes its end or cancellation to what it pressed. If it merely
                // caught a glide, pressed_ is empty and nothing is told.
                forward(event);
                pressed_ = ObjectRef();
            }
            return true;
    }
    return true;
}

bool ScrollView::onTap(const TapEvent& event) {
    // The flag stays set after the touch ends, until the next one begins, so a tap reported after
    // a drag's release presses nothing.
    if (touchScrolled_) return true;
    for (const ObjectRef& candidate : hitTest(*content_, Vec2{event.x, event.y}, true)) {
        DisplayObject* object = candidate.get();
        if (object == nullptr || !object->onTap()) continue;
        TapEvent copy = event;
        copy.target = object;
        if (object->onTap()(copy)) break;
    }
    return true;
}

void ScrollView::frame(double now) {
    // The loop sleeps while nothing moves, so the time since the last frame is capped: a fling that
    // starts after a pause must not jump.
    const double dt = lastFrame_ < 0 ? 0 : std::clamp(now - lastFrame_, 0.0, 4 * FRAME_MS);
    lastFrame_ = now;
    if (!dragging_ && dt > 0) {
        const float inside = clamped(scroll_);
        if (scroll_ != inside) {
            // Exponential decay gives the same path at any frame rate: after 80 ms about 37% of
            // the overshoot is left, so 40 units become roughly 15.
            const auto keep = static_cast<float>(std::exp(-dt / SPRING_MS));
            scroll_ = inside + (scroll_ - inside) * keep;
            // The decay alone would never quite reach the end, so the last quarter unit is
            // snapped.
            if (std::abs(scroll_ - inside) < 0.25f) scroll_ = inside;
            lastMotion_ = now;
        } else if (velocity_ != 0) {
            scroll_ += static_cast<float>(velocity_ * dt);
            // Friction is given per sixtieth of a second and scaled to the time passed: 0.972 over
            // two such frames keeps about 0.945 of the speed.
            velocity_ *= static_cast<float>(std::pow(options_.friction, dt / FRAME_MS));
            if (scroll_ != clamped(scroll_)) {
                scroll_ = clamped(scroll_);  // a fling stops at the end of the content
                velocity_ = 0;
            }
            if (std::abs(velocity_) < STOP_SPEED) velocity_ = 0;
            lastMotion_ = now;
        }
    }
    if (dragging_) lastMotion_ = now;
    place();

    const float limit = maxScroll();
    if (!options_.scrollBar || limit <= 0) {
        bar_->isVisible = false;
        if (isMoving()) app_.requestFrame();
        return;
    }
    const double idle = now - lastMotion_;
    // The bar is solid for the first 500 ms without motion, half faded at 625 and gone at 750.
    const double fade = std::clamp((idle - BAR_FADE_AFTER_MS) / BAR_FADE_MS, 0.0, 1.0);
    bar_->isVisible = fade < 1;
    bar_->alpha = static_cast<float>(1 - fade);
    // Motion and the fade need the very next frame. While the bar is merely waiting to fade, the
    // frame is put off until then: 200 ms after the last motion it is asked for 300 ms ahead.
    if (isMoving() || fade < 1) app_.requestFrame(isMoving() ? 0 : std::max(0.0, BAR_FADE_AFTER_MS - idle));
}

void ScrollView::place() {
    content_->setPosition(-width_ / 2, -height_ / 2 - scroll_);
    const float limit = maxScroll();
    // Nothing to scroll means no bar to place, and the division by limit below needs it above
    // zero.
    if (limit <= 0) return;
    const float total = limit + height_;
    const float track = height_ - 2 * BAR_INSET;
    // Pushed past an end, the bar shortens as a phone's does.
    const float over = std::abs(scroll_ - clamped(scroll_));
    // The bar's share of the track equals the view's share of the content: a view 480 high over
    // 960 of content has a track of 475 and a bar of 237.5. The minimum keeps it visible for very
    // long content.
    const float length = std::max(BAR_MIN_LENGTH, track * height_ / total - over);
    const float travel = track - length;
    // Clamped because scroll_ may lie past an end during a drag or the spring, and the bar has to
    // stay within its track.
    const float position = std::clamp(scroll_ / limit, 0.0f, 1.0f);
    bar_->height = length;
    bar_->setPosition(width_ / 2 - BAR_INSET - BAR_WIDTH / 2,
                      -height_ / 2 + BAR_INSET + length / 2 + travel * position);
}

}  // namespace spectra::engine
