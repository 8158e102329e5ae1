// How one accepted word moves the game's counters; the play screen and the check of a submitted
// game both count through here, so the two can never disagree.
#pragma once

#include <optional>
#include <vector>

#include "core/game_record.h"
#include "core/pattern_engine.h"

namespace spectra {

// The record's Pattern gives the colours; `pattern` is the scorer's CurrentPattern for the word.
void UpdateStatistics(GameStatistics& stats, const WordRecord& record,
                      const std::optional<std::vector<MatchRecord>>& pattern);

}  // namespace spectra
