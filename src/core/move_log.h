// The move log's own rules, which need no word list: from the deal, every tile of a word is the
// visible top of its stack with that word's letter and colour, and every column is one the
// drawing can give (for today's deal, exactly the day's). Reading a file and replaying a
// submitted game both walk the log here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_record.h"

namespace spectra {

inline bool hasMoveLog(const PublicRecord& record) {
    return record.Deal.has_value() || record.Day.has_value() || record.Seed.has_value();
}

// The column a day's or an issued game must show once `wordsAccepted` words are accepted; absent
// for a game dealt on the device, whose columns are drawn as it goes.
std::optional<std::string> fixedColumn(const PublicRecord& record, std::size_t wordsAccepted);

// 11 site digits with at most two bonus sites, at most one of them a word bonus.
bool isDrawableColumn(std::string_view digits);

// The board the log starts from: the deal, or the day's board; empty without a log.
std::vector<TileStack> dealOf(const PublicRecord& record);

struct MoveLogWalk {
    std::string problem;            // why the log cannot be; empty when it can
    std::vector<TileStack> board;   // what the words leave of the deal
    // With keepBoards: the board as each word found it, one a word walked.
    std::vector<std::vector<TileStack>> before;
};
// A record without a log walks cleanly when none of its words carries one.
MoveLogWalk walkMoveLog(const PublicRecord& record, bool keepBoards = false);

// A saved game with a log: the walk, then the board and the present column it must leave.
std::string savedGameProblem(const GameRecord& game);

}  // namespace spectra
