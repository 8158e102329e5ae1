// Scores a word from its tiles' colours, letter values and the bonuses of the sites under them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.h"

namespace spectra {

// What the scorer reads of a word tile.
struct PatternTile {
    TileColor color = TileColor::Red;
    int value = 0;        // the letter's value
    char siteType = '0';  // digit of the drop site under the tile: '1' DL, '2' TL, '3' DW, '4' TW
};

// What a stretch of a word scored as: a run of one colour, two colours alternating, pairs of two
// colours, all five colours, no pattern; Unused marks a slot no stretch has taken.
enum class PatternKey : std::uint8_t { Matching, Alternating, TwoPlusTwo, Unique, None, Unused };

// The key as the rules tool writes it: "TOM", "ALT", "TPT", "UNI", "NON", "NIU".
std::string_view patternKeyName(PatternKey key);
std::optional<PatternKey> patternKeyFromName(std::string_view name);

// One colour pattern found in a word, or one stretch without a pattern.
struct MatchRecord {
    PatternKey key = PatternKey::Unused;
    int multiplier = 0;
    int actualIndex = 0;  // first tile, counted from 1 in the whole word
    int index = 0;        // first tile, counted from 1 in the part of the word being scored
    int length = 0;
    std::string pattern;  // upper-case colour initials of the covered tiles
    int base = 0;         // letter values with letter bonuses, word bonuses left out
    int value = 0;        // base x multiplier
    int stop = 0;         // index + length - 1
    bool operator==(const MatchRecord&) const = default;
};

class PatternEngine {
  public:
    static constexpr int BASE_TWO_OR_MORE_MULTIPLIER = 10;
    static constexpr int BASE_TWO_OR_MORE_MULTIPLIER_ADDITIONAL = 5;
    static constexpr int BASE_ALTERNATING_MULTIPLIER = 20;
    static constexpr int BASE_ALTERNATING_MULTIPLIER_ADDITIONAL = 5;
    static constexpr int BASE_TWO_PLUS_TWO_MULTIPLIER = 20;
    static constexpr int BASE_TWO_PLUS_TWO_MULTIPLIER_ADDITIONAL = 10;
    static constexpr int BASE_RAINBOW_MULTIPLIER = 50;
    static constexpr int MatchSlots = 11;

    PatternEngine();

    // Scores the word (position 1 first); the results stay until the next GetPattern or Reset.
    void GetPattern(std::span<const PatternTile> word);
    void Reset();

    // The word's records in the order found: its best pattern, then its left part's, then its
    // right part's, and so on; unused slots have key Unused.
    const std::vector<MatchRecord>& Matches() const { return matches_; }
    // The pattern records of the last word (None left out); absent before a scoring or after Reset.
    const std::optional<std::vector<MatchRecord>>& CurrentPattern() const { return currentPattern_; }
    int CurrentPatternValue() const { return currentPatternValue_; }

  private:
    void scorePart(int first, int last);
    MatchRecord& freeSlot();

    std::vector<MatchRecord> matches_;
    std::optional<std::vector<MatchRecord>> currentPattern_;
    int currentPatternValue_ = 0;

    // Working state of one scoring: the word's colour initials and letter values.
    std::string colors_;
    std::vector<int> letterValues_;
};

}  // namespace spectra
