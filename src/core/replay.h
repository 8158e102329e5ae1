// Replaying a finished game from its deal: the move log must be possible move by move, and the
// record's words, values and totals must follow the rules. The service and the rules tool both
// ask here, so a game verified in one is verified in the other.
#pragma once

#include <string>

#include "core/dictionary_helper.h"
#include "core/game_record.h"

namespace spectra {

struct ReplayVerdict {
    bool verified = false;
    std::string reason;  // why not, in a sentence; empty when verified
};

// A public record: a submission, or the Data of a row of the local table.
ReplayVerdict replayGame(const DictionaryHelper& dictionary, const PublicRecord& record);
// A saved game: the same, and the board left and the present column must be what the moves leave.
ReplayVerdict replaySavedGame(const DictionaryHelper& dictionary, const GameRecord& game);

}  // namespace spectra
