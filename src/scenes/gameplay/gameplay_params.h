// What a visit to the play screen is handed.
#pragma once

#include <string>

namespace spectra::scenes::gameplay {

struct GameplayParams {
    bool isNewGame = false;  // false continues the saved game
    std::string dailyDay{};  // with isNewGame: that day's deal ("YYYY-MM-DD"), else a random deal
};

}  // namespace spectra::scenes::gameplay
