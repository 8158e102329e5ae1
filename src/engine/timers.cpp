// Timers on the loop clock.
#include "engine/timers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spectra::engine {

Subscription Timers::start(double delayMs, Callback callback, int iterations) {
    const TimerId id = nextId_++;
    Entry e;
    e.period = delayMs > 0 ? delayMs : 0;
    e.due = clock_.now() + e.period;
    e.iterations = iterations < 0 ? FOREVER : iterations;
    e.callback = std::move(callback);
    timers_.emplace(id, std::move(e));
    return Subscription(life_, id, [this](std::uint64_t timer) { cancel(timer); });
}

bool Timers::pause(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused) return false;
    it->second.paused = true;
    it->second.remainingWhenPaused = std::max(0.0, it->second.due - clock_.now());
    return true;
}

bool Timers::resume(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.paused) return false;
    it->second.paused = false;
    it->second.due = clock_.now() + it->second.remainingWhenPaused;
    return true;
}

bool Timers::cancel(TimerId id) {
    return timers_.erase(id) != 0;
}

void Timers::cancelAll() {
    timers_.clear();
}

std::optional<double> Timers::remaining(TimerId id) const {
    auto it = timers_.find(id);
    if (it == timers_.end()) return std::nullopt;
    if (it->second.paused) return it->second.remainingWhenPaused;
    return std::max(0.0, it->second.due - clock_.now());
}

std::optional<double> Timers::nextDue() const {
    std::optional<double> soonest;
    for (const auto& [id, e] : timers_)
        if (!e.paused && (!soonest || e.due < *soonest)) soonest = e.due;
    return soonest;
}

void Timers::update(double now) {
    // One firing at a time, the earliest first, so callbacks that start or cancel timers see a
    // consistent table and a chain of timers keeps its order.
    for (;;) {
        TimerId next = 0;
        double due = std::numeric_limits<double>::infinity();
        for (const auto& [id, e] : timers_)
            if (!e.paused && e.due <= now && e.due < due) next = id, due = e.due;
        if (next == 0) return;
        Entry& e = timers_.at(next);
        ++e.fired;
        const TimerEvent event{next, e.fired, e.due};
        Callback callback = e.callback;  // the entry may be erased by the callback
        if (e.iterations != FOREVER && e.fired >= e.iterations) {
            timers_.erase(next);
        } else {
            // A zero period would never let the loop finish: it fires once per update.
            e.due = e.period > 0 ? e.due + e.period
                                 : std::nextafter(now, std::numeric_limits<double>::infinity());
        }
        if (callback) callback(event);
    }
}

}  // namespace spectra::engine
