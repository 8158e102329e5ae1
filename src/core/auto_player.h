// A computer player: finds the highest-scoring word that the visible tiles can lay on the present
// drop sites, choosing the tile of each letter by its colour. Used by the rules tool's autoplay
// and by tests that drive whole games.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_record.h"

namespace spectra {

class TurnLogic;

struct PlayerMove {
    std::string word;
    std::vector<int> stacks;  // stack 1..25 of each letter, in word order
    std::int64_t score = 0;
};

class AutoPlayer {
  public:
    // Reads a word list as the dictionary does (one word a line, CR dropped, upper-cased); only
    // words of 2 to 11 letters A..Z can ever be laid, so only those are kept.
    explicit AutoPlayer(std::string_view wordListText);

    std::size_t wordCount() const { return words_.size(); }

    // The best move on this board and these site types (SiteString digits), or absent when the
    // visible tiles spell no word of the list. Of moves of equal score the first word of the list
    // wins. Exhaustive over colour choices up to a limit per word, then a local search.
    std::optional<PlayerMove> FindBestMove(const std::vector<TileStack>& stacks,
                                           std::string_view siteString) const;

    // Lays the move by taps (TakeTile in word order) and presses use. False when the turn logic
    // refused a step, which leaves the partial word for the caller to inspect.
    static bool PlayMove(TurnLogic& turn, const PlayerMove& move);

    // Colour sequences tried exhaustively for one word before the local search takes over.
    static constexpr long EXHAUSTIVE_LIMIT = 4096;

  private:
    struct Entry {
        std::string word;
        std::uint32_t mask = 0;                 // letters used
        std::array<std::uint8_t, 26> counts{};  // of each letter
    };
    std::vector<Entry> words_;
};

}  // namespace spectra
