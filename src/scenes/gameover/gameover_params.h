// What a visit to the game-over screen is handed.
#pragma once

#include <optional>

#include "core/game_record.h"

namespace spectra::scenes::gameover {

struct GameoverParams {
    // The finished game, by value: the game data it came from may be discarded while the screen shows
    // it. Absent: the game shown last time.
    std::optional<PublicRecord> record{};
};

}  // namespace spectra::scenes::gameover
