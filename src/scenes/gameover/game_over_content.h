// What the game-over screen shows of a finished game, apart from drawing it: the statistics rows and
// the tiles of the best word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/game_record.h"
#include "kit/tile_view.h"
#include "services/score_manager.h"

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

// Why a submitted game of today's deal has no place on the day's list.
inline constexpr const char* NOT_TAKEN_TEXT =
    "The service did not take this game, so it is not on today's list. It is kept in your table.";
inline constexpr const char* KEPT_DAILY_TEXT =
    "The service could not be reached, so this game has no place on today's list yet. It is kept on this device "
    "and sent as soon as the service answers.";
inline constexpr const char* NOT_REPLAYED_TEXT = "The service could not replay this game, so it is not on today's list.";
inline constexpr const char* OTHER_DAY_TEXT =
    "The service ranks a day's deal only around that day, so this game is not on its list.";
inline constexpr const char* NO_DAY_LIST_TEXT =
    "This service keeps no list of today's deal, so the game has no place there. It is kept in your table.";

// What the player hears of a submitted game of today's deal: its place among today's players, or why
// it has none (one of the texts above). Empty where nothing is to be said: a random deal, a practice
// game, or no answer from the service (it is silent then, as for every game).
std::string dailyPlaceText(const PublicRecord& record, const services::SubmitAnswer& answer);

// The place of a submitted game of a deal issued to another device (a challenge) on that deal's
// list; empty when the service gave none, or when the game ranks on the online lists as well.
std::string challengePlaceText(const PublicRecord& record, const services::SubmitAnswer& answer);

}  // namespace spectra::scenes::gameover
