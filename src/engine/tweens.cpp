// Tweens and easing curves.
#include "engine/tweens.h"

#include <algorithm>
#include <cmath>

namespace spectra::engine {

namespace easing {
// The curves here take progress from 0 to 1 and give the share of the way covered, starting at 0
// and ending at 1.
double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return t * (2 - t);
}
// Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
double inOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}
double outCubic(double t) {
    return 1 - std::pow(1 - t, 3);
}
double inOutSine(double t) {
    return -(std::cos(3.14159265358979323846 * t) - 1) / 2;
}
}  // namespace easing

// Only records the tween; the object's starting values are read in update() once the delay is
// over. Other tweens of the object stay, and where two set the same property the later one in the
// list wins.
TweenId Tweens::to(DisplayObject& object, TweenTo target, TweenOptions options) {
    Entry e;
    e.id = nextId_++;
    e.object = object.ref();
    e.target = target;
    // apply() calls the easing without a check, so an empty one is replaced here.
    if (!options.easing) options.easing = easing::linear;
    e.startAt = clock_.now() + std::max(0.0, options.delay);
    e.options = std::move(options);
    tweens_.push_back(std::move(e));
    return tweens_.back().id;
}

bool Tweens::cancel(TweenId id) {
    const auto n = std::erase_if(tweens_, [id](const Entry& e) { return e.id == id; });
    return n != 0;
}

void Tweens::cancel(DisplayObject& object) {
    std::erase_if(tweens_, [&object](const Entry& e) { return e.object.get() == &object; });
}

void Tweens::cancelAll() {
    tweens_.clear();
}

bool Tweens::pause(TweenId id) {
    for (Entry& e : tweens_)
        if (e.id == id && !e.paused) {
            e.paused = true;
            e.pausedAt = clock_.now();
            return true;
        }
    return false;
}

bool Tweens::resume(TweenId id) {
    for (Entry& e : tweens_)
        if (e.id == id && e.paused) {
            // Started at 1000, paused at 1300 and resumed at 1500, a tween gets a start of 1200,
            // so 300 ms still count as run.
            e.paused = false;
            e.startAt += clock_.now() - e.pausedAt;  // what is left of the delay and time is kept
            return true;
        }
    return false;
}

bool Tweens::isActive(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
}

void Tweens::apply(Entry& e, double progress) {
    DisplayObject* o = e.object.get();
    if (o == nullptr) return;
    const auto p = static_cast<float>(e.options.easing(progress));
    // Properties without a target are not written, so other code may move them meanwhile.
    auto mix = [p](const std::optional<float>& from, const std::optional<float>& to, float& value) {
        if (to && from) value = *from + (*to - *from) * p;
    };
    mix(e.from.alpha, e.target.alpha, o->alpha);
    mix(e.from.x, e.target.x, o->x);
    mix(e.from.y, e.target.y, o->y);
    mix(e.from.xScale, e.target.xScale, o->xScale);
    mix(e.from.yScale, e.target.yScale, o->yScale);
    mix(e.from.rotation, e.target.rotation, o->rotation);
}

// Works in three steps: move the objects, remove what has ended, then run the callbacks. Callbacks
// come after all walking of tweens_, so they may start or cancel tweens, and their own tween is no
// longer active by then.
void Tweens::update(double now) {
    struct Done {
        double endAt;
        TweenId id;
        ObjectRef object;
        std::function<void(DisplayObject&)> onComplete;
    };
    std::vector<Done> done;
    for (Entry& e : tweens_) {
        DisplayObject* o = e.object.get();
        if (o == nullptr || e.paused || now < e.startAt) continue;
        // Taken once, so a delayed tween sets out from where the object is at that moment.
        if (!e.started) {
            e.started = true;
            e.from = {o->alpha, o->x, o->y, o->xScale, o->yScale, o->rotation};
        }
        const double duration = std::max(0.0, e.options.time);
        // A start of 1000 and a time of 400 give 0.25 at 1100. With no duration it ends at once.
        const double progress = duration > 0 ? std::min(1.0, (now - e.startAt) / duration) : 1.0;
        apply(e, progress);
        if (progress >= 1) done.push_back({e.startAt + duration, e.id, e.object, e.options.onComplete});
    }
    // Tweens whose object has gone leave here too, without a callback.
    std::erase_if(tweens_, [&done](const Entry& e) {
        return !e.object ||
               std::any_of(done.begin(), done.end(), [&e](const Done& d) { return d.id == e.id; });
    });
    // By end time, not list order: of two found at 1200, one that ended at 1150 reports before one
    // that ended at 1180.
    std::stable_sort(done.begin(), done.end(), [](const Done& a, const Done& b) {
        return a.endAt < b.endAt || (a.endAt == b.endAt && a.id < b.id);
    });
    // The object is looked up again, as an earlier callback may have destroyed it.
    for (Done& d : done)
        if (DisplayObject* o = d.object.get(); o && d.onComplete) d.onComplete(*o);
}

}  // namespace spectra::engine
