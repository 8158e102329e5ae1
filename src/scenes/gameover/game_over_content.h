// What the game-over screen shows of a finished game, apart from drawing it: the statistics rows and
// the tiles of the best word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game_record.h"
#include "kit/tile_view.h"

namespace spectra::scenes::gameover {

struct StatisticsRow {
    std::string label;
    std::string value;
};

// The rows top to bottom; an absent entry is the empty row between two groups.
std::vector<std::optional<StatisticsRow>> statisticsRows(const PublicRecord& record);

// One tile per letter of the best word, coloured by its pattern and marked with the bonus of the
// site it stood on; none when the game has no best word.
std::vector<kit::TileOptions> bestWordTiles(const PublicRecord& record);

}  // namespace spectra::scenes::gameover
