// What a visit to the play screen is handed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace spectra::scenes::gameplay {

struct GameplayParams {
    bool isNewGame = false;  // false continues the saved game
    std::string dailyDay{};  // with isNewGame: that day's deal ("YYYY-MM-DD"), else a random deal
    std::optional<std::uint64_t> issuedSeed{};  // with isNewGame: the deal the service issued
};

}  // namespace spectra::scenes::gameplay
