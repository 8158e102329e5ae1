// The loop clock: milliseconds since launch, real or (in the harness) virtual and moved by the caller.
#pragma once

#include <cstdint>

namespace spectra::engine {

class Clock {
  public:
    enum class Kind { Real, Virtual };
    explicit Clock(Kind kind);

    bool isVirtual() const { return kind_ == Kind::Virtual; }
    // Fractional milliseconds since the clock was made. A real clock is sampled once per frame by the
    // app (sample()), so every handler of one frame sees the same time.
    double now() const { return now_; }
    void sample();
    // Moves a virtual clock on; ignored by a real clock.
    void advance(double ms);

  private:
    Kind kind_;
    double now_ = 0;
    std::uint64_t start_ = 0;
};

}  // namespace spectra::engine
