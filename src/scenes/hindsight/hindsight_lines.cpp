// The look back's texts.
#include "scenes/hindsight/hindsight_lines.h"

#include <cmath>

#include "core/utility.h"

namespace spectra::scenes::hindsight {

// Turns the numbers of a finished look back into the strings its screen sets, with no drawing
// here. lookBackTexts goes through the turns in order, then the totals, whose last line comes from
// shareText, and ends with the computer player's game if the look back holds one.
std::string shareText(const Hindsight& look) {
    if (look.bestTotal <= 0) return "-";
    // The parts are made double before dividing, so 310 of 500 gives 62.0 and "62 %", where whole
    // numbers would lose the fraction lround needs.
    const double percent = 100.0 * static_cast<double>(look.totalScore) / static_cast<double>(look.bestTotal);
    return std::to_string(std::lround(percent)) + " %";
}

LookBackTexts lookBackTexts(const Hindsight& look) {
    LookBackTexts texts;
    for (const auto& turn : look.turns) {
        TurnLine line{std::to_string(turn.turn) + ".", turn.word, utility::CommaValue(turn.value), "", ""};
        if (turn.bestValue > turn.value) {
            line.bestWord = turn.bestWord;
            line.bestValue = utility::CommaValue(turn.bestValue);
        } else {
            // The player found the best word, or one worth as much: said so, not repeated.
            line.bestWord = WAS_BEST;
            line.wasBest = true;
        }
        texts.turns.push_back(std::move(line));
    }
    texts.summary = {
        {"Your total", utility::CommaValue(look.totalScore)},
        {"Best word each turn", utility::CommaValue(look.bestTotal)},
        {"Your share", shareText(look)},
    };
    // Without a computer game computerTitle stays empty, which the screen takes as the sign to
    // leave that section out.
    if (look.computerGame) {
        const auto& game = *look.computerGame;
        texts.summary.push_back({"The computer on this deal", utility::CommaValue(game.totalScore)});
        texts.computerTitle = "The computer's game";
        int n = 0;
        for (const auto& move : game.moves) {
            // An empty bestWord makes the screen draw this word as a single line.
            texts.computerWords.push_back(
                {std::to_string(++n) + ".", move.word, utility::CommaValue(move.score), "", ""});
        }
    }
    return texts;
}

}  // namespace spectra::scenes::hindsight
