// Wall-clock time as the rules see it: whole seconds since the Unix epoch, passed in so that
// a test can pin it.
#pragma once

#include <chrono>
#include <cstdint>

namespace spectra {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t unixSeconds() const = 0;
};

class SystemClock final : public Clock {
  public:
    std::int64_t unixSeconds() const override {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that only moves when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(std::int64_t seconds = 0) : seconds_(seconds) {}
    std::int64_t unixSeconds() const override { return seconds_; }
    void set(std::int64_t seconds) { seconds_ = seconds; }
    void advance(std::int64_t seconds) { seconds_ += seconds; }

  private:
    std::int64_t seconds_;
};

}  // namespace spectra
