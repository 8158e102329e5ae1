// What a visit to the look back is handed.
#pragma once

#include <optional>

#include "core/game_record.h"
#include "scenes/gameover/gameover_params.h"

namespace spectra::scenes::hindsight {

struct HindsightParams {
    PublicRecord record{};
    // The game-over screen the look back was opened from; absent: the high scores.
    std::optional<gameover::GameoverParams> gameover{};
};

}  // namespace spectra::scenes::hindsight
