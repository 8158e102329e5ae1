// Market codes of the leaderboard service.
#include "services/market_code.h"

namespace spectra::services {

int marketCode(std::string_view platform) {
    // Kindle Fire and Nook run Android too, so they are asked about first.
    if (platform == "Kindle Fire") return 5;
    if (platform == "Nook") return 6;
    if (platform == "Android") return 1;
    return 2;
}

}  // namespace spectra::services
