// The look back walks the move log from the deal, asking the computer player at every turn.
#include "core/hindsight.h"

#include "core/daily_deal.h"
#include "core/move_log.h"
#include "core/record_verifier.h"
#include "core/replay.h"

namespace spectra {
namespace {

// Checks a finished game by replaying it, then sets each recorded word beside the computer
// player's best word, one search per step(). The board follows the words the player really took,
// so each search sees what the player saw. When the record has a day, further steps play a second
// game from the same deal on computerBoard_. takeTiles serves both boards: stacks are numbered
// from 1 and the visible tile is the front element.
void takeTiles(std::vector<TileStack>& board, const std::vector<int>& stacks) {
    for (const int stack : stacks) {
        TileStack& tiles = board[static_cast<std::size_t>(stack - 1)];
        tiles.erase(tiles.begin());
    }
}

}  // namespace

// The dictionary is used here and not kept. step() dereferences each word's Sites and Stacks
// unchecked, relying on this replay having verified them.
HindsightSteps::HindsightSteps(const AutoPlayer& player, const DictionaryHelper& dictionary, PublicRecord record)
    : player_(player), record_(std::move(record)) {
    valid_ = replayGame(dictionary, record_).verified;
    done_ = !valid_;
    if (!valid_) return;
    board_ = dealOf(record_);
    if (record_.Day) {
        result_.computerGame.emplace();
        computerBoard_ = board_;
    }
}

bool HindsightSteps::step() {
    if (done_) return false;
    if (nextTurn_ < record_.Words.size()) {
        const WordRecord& w = record_.Words[nextTurn_];
        HindsightTurn turn;
        turn.turn = static_cast<int>(++nextTurn_);
        turn.word = w.Word;
        turn.value = w.Value;
        turn.sites = *w.Sites;
        if (auto best = player_.FindBestMove(board_, turn.sites)) {
            turn.bestWord = std::move(best->word);
            turn.bestValue = best->score;
            turn.bestStacks = std::move(best->stacks);
        }
        result_.totalScore += w.Value;
        result_.bestTotal += turn.bestValue;
        result_.turns.push_back(std::move(turn));
        takeTiles(board_, *w.Stacks);
        // The share is set with the last turn, before the computer player's own game begins.
        if (nextTurn_ == record_.Words.size()) finishTurns();
        return true;
    }
    // nextTurn_ stays 0 in such a game, so this runs again at each computer move; with bestTotal 0
    // it changes nothing.
    if (nextTurn_ == 0) finishTurns();  // a game of no words
    if (result_.computerGame && !computerDone_) {
        ComputerGame& game = *result_.computerGame;
        // The computer player's game ends as any game does: when no word is left to spell.
        auto move = game.moves.size() < MAX_GAME_WORDS
                        ? player_.FindBestMove(computerBoard_, dailySites(*record_.Day, game.moves.size()))
                        : std::nullopt;
        if (move) {
            // The stacks and the score must be read before the move is moved into the list.
            takeTiles(computerBoard_, move->stacks);
            game.totalScore += move->score;
            game.moves.push_back(std::move(*move));
            return true;
        }
        computerDone_ = true;
    }
    done_ = true;
    return false;
}

void HindsightSteps::finishTurns() {
    // 30 points against a best of 40 give 0.75; the test avoids dividing by zero and leaves share
    // at 0.
    if (result_.bestTotal > 0)
        result_.share = static_cast<double>(result_.totalScore) / static_cast<double>(result_.bestTotal);
}

std::optional<Hindsight> lookBack(const AutoPlayer& player, const DictionaryHelper& dictionary,
                                  const PublicRecord& record) {
    HindsightSteps steps(player, dictionary, record);
    if (!steps.valid()) return std::nullopt;
    while (steps.step()) {
    }
    return steps.result();
}

}  // namespace spectra
