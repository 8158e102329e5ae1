// The number that tells the leaderboard service which family of device submits a game.
#pragma once

#include <string_view>

namespace spectra::services {

// From the platform name of the device facts: "Kindle Fire" 5, "Nook" 6, "Android" 1, anything
// else (iOS, iPad, the desktop) 2.
int marketCode(std::string_view platform);

}  // namespace spectra::services
