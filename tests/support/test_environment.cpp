// Every test program runs on SDL's dummy video and audio drivers unless the caller chose others, so a
// plain `ctest` behaves like the suite script on a machine with no display or sound card.
#include <cstdlib>

namespace {
const bool dummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
