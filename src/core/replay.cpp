// The move log first (its reasons name the stack and the tile), then the record's own rules.
#include "core/replay.h"

#include "core/move_log.h"
#include "core/record_verifier.h"

namespace spectra {
namespace {

// Verifies a game only if its move log can be walked from the deal and RecordVerifier then agrees
// with its words and totals. A refusal by the log ends the check before the words are scored.
// replayTurns walks the log a second time to collect the boards, once replayGame has verified the
// record.
ReplayVerdict refused(std::string reason) {
    return ReplayVerdict{false, std::move(reason)};
}

ReplayVerdict checkRules(const DictionaryHelper& dictionary, const PublicRecord& record) {
    // verifyRecord takes its record by value, so the caller's stays intact.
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

GameReplay replayTurns(const DictionaryHelper& dictionary, const PublicRecord& record) {
    GameReplay replay;
    replay.verdict = replayGame(dictionary, record);
    if (!replay.verdict.verified) return replay;
    MoveLogWalk walk = walkMoveLog(record, true);
    std::int64_t score = 0;
    // Board i belongs to word i, so one index serves both. Words worth 10 and 15 give turns with
    // scores 10 and 25.
    for (std::size_t i = 0; i < walk.before.size(); ++i) {
        score += record.Words[i].Value;
        replay.turns.push_back({std::move(walk.before[i]), score});
    }
    replay.finalBoard = std::move(walk.board);
    return replay;
}

ReplayVerdict replaySavedGame(const DictionaryHelper& dictionary, const GameRecord& game) {
    if (!hasMoveLog(game.Public)) return refused("the game has no move log (a game from before it was kept)");
    if (std::string problem = savedGameProblem(game); !problem.empty()) return refused(std::move(problem));
    return checkRules(dictionary, game.Public);
}

}  // namespace spectra
