// What the look back says, apart from drawing it: one entry per turn (the word played beside the
// best the computer player finds there), the totals, and the computer player's own game of the
// day's deal, as the texts the screen shows.
#pragma once

#include <string>
#include <vector>

#include "core/hindsight.h"

namespace spectra::scenes::hindsight {

inline constexpr const char* BEST_LABEL = "best";
inline constexpr const char* WAS_BEST = "the best there was";

struct TurnLine {
    std::string position;   // "1."
    std::string word;       // as played
    std::string value;      // with commas
    // The better word and its value, or WAS_BEST and "" when none was worth more; both "" for the
    // computer player's own words.
    std::string bestWord;
    std::string bestValue;
    bool wasBest = false;
};

struct SummaryLine {
    std::string label;
    std::string value;
};

struct LookBackTexts {
    std::vector<TurnLine> turns;
    std::vector<SummaryLine> summary;
    // The computer player's whole game of the same deal: a title and one line per word.
    std::string computerTitle;
    std::vector<TurnLine> computerWords;
};

// "62 %": the game's total as a share of the best-word-each-turn total, rounded to a whole percent;
// "-" when there is no best total to measure against.
std::string shareText(const Hindsight& look);

LookBackTexts lookBackTexts(const Hindsight& look);

}  // namespace spectra::scenes::hindsight
