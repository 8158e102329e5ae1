// Timers on the loop clock: one-shot, repeating n times or for ever; pause keeps the remaining time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/clock.h"
#include "engine/subscription.h"

namespace spectra::engine {

using TimerId = std::uint64_t;

struct TimerEvent {
    TimerId id = 0;
    int count = 0;    // 1 on the first firing
    double time = 0;  // when it was due, loop clock ms
};

class Timers {
  public:
    using Callback = std::function<void(const TimerEvent&)>;
    static constexpr int FOREVER = 0;

    explicit Timers(const Clock& clock) : clock_(clock) {}

    // Fires after delayMs, then every delayMs until it has fired iterations times (FOREVER: until
    // cancelled); the subscription cancels it when it goes, and its id() names it below.
    [[nodiscard]] Subscription start(double delayMs, Callback callback, int iterations = 1);
    // False for a timer that has ended, was cancelled, or is already in that state.
    bool pause(TimerId id);
    bool resume(TimerId id);
    bool cancel(TimerId id);
    void cancelAll();
    bool isActive(TimerId id) const { return timers_.count(id) != 0; }
    // Milliseconds until it next fires (kept while paused).
    std::optional<double> remaining(TimerId id) const;

    // When the earliest running timer is due, loop clock ms; absent when none runs.
    std::optional<double> nextDue() const;

    // Fires everything due by now, in order of due time (a repeating timer may fire more than once);
    // the app calls it every frame.
    void update(double now);

  private:
    struct Entry {
        double due = 0;
        double period = 0;
        int iterations = 1;
        int fired = 0;
        bool paused = false;
        double remainingWhenPaused = 0;
        Callback callback;
    };
    const Clock& clock_;
    std::map<TimerId, Entry> timers_;  // ordered by id, so equal due times fire in start order
    TimerId nextId_ = 1;
    // Last, so it is gone first: subscriptions check it before cancelling.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace spectra::engine
