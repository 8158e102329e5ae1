// The loop clock.
#include "engine/clock.h"

#include <SDL.h>

namespace spectra::engine {

Clock::Clock(Kind kind) : kind_(kind), start_(kind == Kind::Real ? SDL_GetPerformanceCounter() : 0) {}

void Clock::sample() {
    if (kind_ != Kind::Real) return;
    // The start is subtracted while both readings are still integers, so the conversion to double
    // works on a small number and keeps its fractions of a millisecond.
    const auto ticks = SDL_GetPerformanceCounter() - start_;
    now_ = static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Clock::advance(double ms) {
    if (kind_ == Kind::Virtual && ms > 0) now_ += ms;
}

}  // namespace spectra::engine
