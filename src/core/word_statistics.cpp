// The counters of an accepted word.
#include "core/word_statistics.h"

namespace spectra {

// Changes the counters in place and keeps no note of which words it has seen, so it must run
// exactly once per accepted word.
void UpdateStatistics(GameStatistics& stats, const WordRecord& record,
                      const std::optional<std::vector<MatchRecord>>& pattern) {
    const int letters = static_cast<int>(record.Pattern.size());
    ++stats.TotalWords;
    stats.TotalCharacters += letters;
    // An equal later word leaves the first one standing.
    if (!stats.BestWord || stats.BestWord->Value < record.Value) stats.BestWord = record;
    for (const char initial : record.Pattern) {
        // An initial that gives no colour is counted as Purple rather than skipped.
        switch (colorFromInitial(initial).value_or(TileColor::Purple)) {
            case TileColor::Red:
                ++stats.TotalRed;
                break;
            case TileColor::Blue:
                ++stats.TotalBlue;
                break;
            case TileColor::Green:
                ++stats.TotalGreen;
                break;
            case TileColor::Yellow:
                ++stats.TotalYellow;
                break;
            case TileColor::Purple:
                ++stats.TotalPurple;
        }
    }
    // The length is itself the index, so a five-letter word raises entry 5. A length outside the
    // range has no entry here but has already counted in the totals above.
    if (letters >= 2 && letters <= MAX_WORD_LENGTH)
        ++stats.TotalLetterWords[static_cast<std::size_t>(letters)];
    // A word without a pattern stops here, with its word, letter and colour counters already
    // updated.
    if (!pattern) return;
    for (const MatchRecord& match : *pattern) {
        switch (match.key) {
            case PatternKey::Matching:
                ++stats.TotalMatching;
                break;
            case PatternKey::Alternating:
                ++stats.TotalAlternating;
                break;
            case PatternKey::TwoPlusTwo:
                ++stats.TotalTwoPlusTwo;
                break;
            // Every key not named above counts as unique.
            default:
                ++stats.TotalUnique;
        }
    }
}

}  // namespace spectra
