// What a visit to the loading screen is handed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace spectra::scenes {

struct LoadingParams {
    bool isNewGame = false;      // for the play screen: deal a new game rather than load the saved one
    bool isThemeChange = false;  // the settings screen changed the theme: rebuild and go back there
    std::string dailyDay{};      // with isNewGame: deal that day's deal ("YYYY-MM-DD") instead of a random one
    std::optional<std::uint64_t> challengeSeed{};  // with isNewGame: the issued deal of a challenge code
};

}  // namespace spectra::scenes
