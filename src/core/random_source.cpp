// Portable mappings from the twister's 32-bit words to reals and ranges.
#include "core/random_source.h"

namespace spectra {

double MersenneRandom::real() {
    // 53 random bits over 2^53: never reaches 1.
    const std::uint64_t high = engine_() >> 5;  // 27 bits
    const std::uint64_t low = engine_() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) / 9007199254740992.0;
}

int MersenneRandom::whole(int n) {
    if (n <= 1) return 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    const std::uint64_t span = 0x100000000ull;
    const std::uint64_t limit = span - span % range;
    std::uint64_t draw = 0;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(draw % range) + 1;
}

}  // namespace spectra
