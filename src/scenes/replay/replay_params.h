// What a visit to the replay of a listed game is handed.
#pragma once

#include <cstdint>
#include <string>

namespace spectra::scenes::replay {

struct ReplayParams {
    // The game behind a row of the online lists; 0: a row that names none (a service from before).
    std::int64_t gameId = 0;
    std::string name{};  // as the row shows it, until the game's own record arrives
};

}  // namespace spectra::scenes::replay
