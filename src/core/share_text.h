// The text a player shares after a game of the day's deal: the day, the score, the place, and per
// word the colours of its tiles and the patterns it scored, without a letter, so it spoils nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/game_record.h"

namespace spectra {

// The place the service gave the game on the day's list.
struct DailyPlace {
    int rank = 0;
    std::optional<int> players;
};

// The day's list on the service's page: site + "/?day=YYYY-MM-DD"; empty without a site.
std::string dailyListAddress(std::string_view site, std::string_view day);

// For a record of the day's deal (record.Day set). site: the service's address, "" for none (no link).
std::string shareText(const PublicRecord& record, std::optional<DailyPlace> place, std::string_view site);

// For a record of an issued deal (record.Seed set): the code that deals it to a friend, the score
// to beat (with its place on the challenge's list when known), the links to play it and to its
// list. No colours: the friend plays the same board.
std::string challengeText(const PublicRecord& record, std::optional<DailyPlace> place, std::string_view site);

// One coloured square per tile: the colours as the share text shows them.
std::string colourSquares(std::string_view pattern);

}  // namespace spectra
