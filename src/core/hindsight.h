// The look back at a finished game: for every turn, the best word the computer player finds on the
// board and column the player had, and for today's deal the computer player's own whole game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/auto_player.h"
#include "core/dictionary_helper.h"
#include "core/game_record.h"

namespace spectra {

struct HindsightTurn {
    int turn = 0;  // 1-based
    std::string word;
    std::int64_t value = 0;
    std::string bestWord;  // empty when the computer player finds none
    std::int64_t bestValue = 0;
    std::vector<int> bestStacks;  // stacks 1..25 of bestWord's letters
    std::string sites;            // the 11 site digits of that turn
};

struct ComputerGame {
    std::vector<PlayerMove> moves;
    std::int64_t totalScore = 0;
};

struct Hindsight {
    std::vector<HindsightTurn> turns;
    std::int64_t totalScore = 0;  // the game's own
    std::int64_t bestTotal = 0;   // the best words' values together
    double share = 0;             // totalScore / bestTotal; 0 when bestTotal is 0
    std::optional<ComputerGame> computerGame;  // today's deal only
};

// The look back one search at a time, for a screen that has one thread: each step() looks at one
// turn, then (today's deal) plays one move of the computer player's own game.
class HindsightSteps {
  public:
    // The record is copied; the player must outlive the steps.
    HindsightSteps(const AutoPlayer& player, const DictionaryHelper& dictionary, PublicRecord record);

    // False when the record has no move log or does not replay: there is nothing to look back at.
    bool valid() const { return valid_; }
    // One search; false once everything is done (and at once when not valid).
    bool step();
    bool done() const { return done_; }
    // Complete once step() has returned false.
    const Hindsight& result() const { return result_; }

  private:
    void finishTurns();

    const AutoPlayer& player_;
    PublicRecord record_;
    bool valid_ = false;
    bool done_ = false;
    std::size_t nextTurn_ = 0;
    std::vector<TileStack> board_;
    std::vector<TileStack> computerBoard_;
    bool computerDone_ = false;
    Hindsight result_;
};

// All steps at once; absent when the record has no move log or does not replay.
std::optional<Hindsight> lookBack(const AutoPlayer& player, const DictionaryHelper& dictionary,
                                  const PublicRecord& record);

}  // namespace spectra
