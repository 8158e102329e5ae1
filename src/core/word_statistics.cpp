// The counters of an accepted word.
#include "core/word_statistics.h"

namespace spectra {

void UpdateStatistics(GameStatistics& stats, const WordRecord& record,
                      const std::optional<std::vector<MatchRecord>>& pattern) {
    const int letters = static_cast<int>(record.Pattern.size());
    ++stats.TotalWords;
    stats.TotalCharacters += letters;
    // An equal later word leaves the first one standing.
    if (!stats.BestWord || stats.BestWord->Value < record.Value) stats.BestWord = record;
    for (const char initial : record.Pattern) {
        switch (initial) {
            case 'R':
                ++stats.TotalRed;
                break;
            case 'B':
                ++stats.TotalBlue;
                break;
            case 'G':
                ++stats.TotalGreen;
                break;
            case 'Y':
                ++stats.TotalYellow;
                break;
            default:
                ++stats.TotalPurple;
        }
    }
    if (letters >= 2 && letters <= MAX_WORD_LENGTH)
        ++stats.TotalLetterWords[static_cast<std::size_t>(letters)];
    if (!pattern) return;
    for (const MatchRecord& match : *pattern) {
        if (match.key == "TOM") {
            ++stats.TotalMatching;
        } else if (match.key == "ALT") {
            ++stats.TotalAlternating;
        } else if (match.key == "TPT") {
            ++stats.TotalTwoPlusTwo;
        } else {
            ++stats.TotalUnique;
        }
    }
}

}  // namespace spectra
