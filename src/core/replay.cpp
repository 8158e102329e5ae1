// The move log first (its reasons name the stack and the tile), then the record's own rules.
#include "core/replay.h"

#include "core/move_log.h"
#include "core/record_verifier.h"

namespace spectra {
namespace {

// Verifies a game in two stages, the moves first and then the words, values and totals, and stops
// at the first problem found. Both entry points require a move log and differ only in how they
// check it, then share one rules check.
ReplayVerdict refused(std::string reason) {
    return ReplayVerdict{false, std::move(reason)};
}

// The verifier works on its own copy of the record; only the outcome and the reason are kept from
// its verdict.
ReplayVerdict checkRules(const DictionaryHelper& dictionary, const PublicRecord& record) {
    Verdict verdict = RecordVerifier(dictionary).verifyRecord(record);
    if (!verdict.accepted) return refused(std::move(verdict.reason));
    return ReplayVerdict{true, {}};
}

}  // namespace

ReplayVerdict replayGame(const DictionaryHelper& dictionary, const PublicRecord& record) {
    if (!hasMoveLog(record)) return refused("the game has no move log (a game from before it was kept)");
    MoveLogWalk walk = walkMoveLog(record);
    if (!walk.problem.empty()) return refused(std::move(walk.problem));
    return checkRules(dictionary, record);
}

ReplayVerdict replaySavedGame(const DictionaryHelper& dictionary, const GameRecord& game) {
    if (!hasMoveLog(game.Public)) return refused("the game has no move log (a game from before it was kept)");
    // An empty problem text means the saved game passed, so control goes on to the rules.
    if (std::string problem = savedGameProblem(game); !problem.empty()) return refused(std::move(problem));
    return checkRules(dictionary, game.Public);
}

}  // namespace spectra
