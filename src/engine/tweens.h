// Tweens: a display object's opacity, position, scale or rotation moved to target values over time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/clock.h"
#include "engine/display.h"

namespace spectra::engine {

using TweenId = std::uint64_t;
// Maps progress 0..1 of the time to progress 0..1 of the values.
using Easing = double (*)(double);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double outCubic(double t);
double inOutSine(double t);
}  // namespace easing

// Only the fields that are set are moved.
struct TweenTo {
    std::optional<float> alpha = std::nullopt;
    std::optional<float> x = std::nullopt;
    std::optional<float> y = std::nullopt;
    std::optional<float> xScale = std::nullopt;
    std::optional<float> yScale = std::nullopt;
    std::optional<float> rotation = std::nullopt;
};

struct TweenOptions {
    double time = 500;  // ms
    double delay = 0;   // ms before it starts; the start values are read when it starts
    Easing easing = easing::linear;
    std::function<void(DisplayObject&)> onComplete = nullptr;  // not called for a cancelled tween
};

class Tweens {
  public:
    explicit Tweens(const Clock& clock) : clock_(clock) {}

    TweenId to(DisplayObject& object, TweenTo target, TweenOptions options = {});
    bool cancel(TweenId id);
    // Cancels every tween of the object.
    void cancel(DisplayObject& object);
    void cancelAll();
    bool pause(TweenId id);
    bool resume(TweenId id);
    bool isActive(TweenId id) const;
    std::size_t count() const { return tweens_.size(); }

    // Moves every tween to now; those that ended complete in order of their end time (ties: the order
    // they were made). A tween whose object is gone ends silently.
    void update(double now);

  private:
    struct Entry {
        TweenId id = 0;
        ObjectRef object;
        TweenTo target;
        TweenTo from;
        TweenOptions options;
        double startAt = 0;  // after the delay
        bool started = false;
        bool paused = false;
        double pausedAt = 0;
    };
    void apply(Entry& entry, double progress);
    const Clock& clock_;
    std::vector<Entry> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace spectra::engine
