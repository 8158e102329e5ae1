// A vertical scroll view: content dragged with the finger, flung with momentum that a friction wears
// down, clipped to its box, with an optional scroll bar. A short touch still presses what is inside.
#pragma once

#include <deque>
#include <memory>
#include <utility>

#include "engine/app.h"
#include "engine/color.h"

namespace spectra::engine {

class Rectangle;

struct ScrollViewOptions {
    // Share of the speed kept every sixtieth of a second after a flick: 0.5 stops within a few frames,
    // 0.97 glides.
    float friction = 0.972f;
    float bottomPadding = 0;  // empty space after the last of the content
    bool scrollBar = true;
    Color scrollBarColor{0, 0, 0, 0.45f};
    // How far a touch moves before it scrolls instead of pressing what it began on.
    float dragThreshold = 8;
};

// Its position is the centre of its box; the content's (0, 0) is the box's top left at scroll 0.
class ScrollView : public Group {
  public:
    ScrollView(App& app, float width, float height, ScrollViewOptions options = {});

    Group& content() { return *content_; }
    float width() const { return width_; }
    float height() const { return height_; }

    // How far the content has moved up; 0 at the top, maxScroll() at the bottom.
    float scrollY() const { return scroll_; }
    float maxScroll() const;
    // Jumps there (clamped) and stops any motion.
    void scrollTo(float offset);
    // Content units per millisecond; positive while the content moves up.
    float velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    bool isMoving() const;
    // Moves by that much (clamped), as the wheel and the keys do, showing the bar.
    void scrollBy(float offset);

  private:
    bool onWheel(const WheelEvent& event);
    bool onKey(const KeyEvent& event);
    // On screen: in the app's display list and visible all the way up.
    bool isShown() const;
    bool onTouch(const TouchEvent& event);
    bool onTap(const TapEvent& event);
    void forward(const TouchEvent& event);
    void beginDrag(const TouchEvent& event);
    void frame(double now);
    void place();
    float clamped(float offset) const;

    App& app_;
    ScrollViewOptions options_;
    float width_;
    float height_;
    Group* content_ = nullptr;
    Rectangle* hitArea_ = nullptr;
    Rectangle* bar_ = nullptr;

    float scroll_ = 0;
    float velocity_ = 0;
    double lastFrame_ = -1;
    double lastMotion_ = -1e9;

    // The touch being followed.
    bool touching_ = false;
    TouchId touch_ = 0;
    bool dragging_ = false;
    bool touchScrolled_ = false;  // this touch moved the content, so it is no tap
    float dragStartY_ = 0;
    float dragStartScroll_ = 0;
    ObjectRef pressed_;                             // what inside got the touch's beginning
    std::deque<std::pair<double, float>> samples_;  // (time, scroll) of the last moments of a drag
    Subscription frameListener_;
    Subscription wheelListener_;
    Subscription keyListener_;
};

}  // namespace spectra::engine
