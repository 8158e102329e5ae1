// Replaying a finished game from its deal: the move log must be possible move by move, and the
// record's words, values and totals must follow the rules. The service and the rules tool both
// ask here, so a game verified in one is verified in the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dictionary_helper.h"
#include "core/game_record.h"

namespace spectra {

struct ReplayVerdict {
    bool verified = false;
    std::string reason;  // why not, in a sentence; empty when verified
};

// A public record: a submission, or the Data of a row of the local table.
ReplayVerdict replayGame(const DictionaryHelper& dictionary, const PublicRecord& record);
// A game to watch word by word: the same replay, and what the board was at each word.
struct ReplayTurn {
    std::vector<TileStack> board;  // as the word found it
    std::int64_t scoreAfter = 0;   // the total once the word was accepted
};
struct GameReplay {
    ReplayVerdict verdict;
    std::vector<ReplayTurn> turns;      // one per word; empty unless verified
    std::vector<TileStack> finalBoard;  // what the last word left
};
GameReplay replayTurns(const DictionaryHelper& dictionary, const PublicRecord& record);

// A saved game: the same, and the board left and the present column must be what the moves leave.
ReplayVerdict replaySavedGame(const DictionaryHelper& dictionary, const GameRecord& game);

}  // namespace spectra
