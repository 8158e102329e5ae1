// The colour-pattern scorer: the best pattern of a stretch is taken, and the stretches to its left
// and right are scored the same way until none holds a pattern.
#include "pattern_engine.h"

#include <array>
#include <utility>

namespace spectra {

namespace {

// Splits a word into colour patterns and computes its score. GetPattern turns the tiles into
// colour initials and letter values, then scorePart runs four detectors on the whole word, stores
// the best candidate in a slot and repeats on what lies to the left and right. A stretch without a
// pattern counts its plain letter values. GetPattern then adds up the slots and applies word
// bonuses to the sum. The working strings and slots are members, so each call replaces the result
// of the one before.
constexpr std::array<std::pair<PatternKey, std::string_view>, 6> KEY_NAMES{{
    {PatternKey::Matching, "TOM"},
    {PatternKey::Alternating, "ALT"},
    {PatternKey::TwoPlusTwo, "TPT"},
    {PatternKey::Unique, "UNI"},
    {PatternKey::None, "NON"},
    {PatternKey::Unused, "NIU"},
}};

struct Candidate {
    PatternKey key = PatternKey::None;
    int index = 0;  // from 0 within the part
    int length = 0;
    int multiplier = 0;
    int base = 0;
    int value = 0;
};
using Best = std::optional<Candidate>;

// The stretch of the word being scored: its colour initials, letter values and its colours in
// the order they first appear.
struct Part {
    // This view and the values pointer lead into the engine's colors_ and letterValues_, which
    // must not change while a Part is in use.
    std::string_view colors;
    const int* values = nullptr;
    std::string distinct;

    int size() const { return static_cast<int>(colors.size()); }
    char at(int i) const { return colors[static_cast<std::size_t>(i)]; }
    int base(int index, int length) const {
        int sum = 0;
        for (int i = index; i < index + length; ++i) sum += values[i];
        return sum;
    }
    // A detector keeps its first candidate and gives it up only for a strictly greater value.
    void offer(Best& best, PatternKey key, int index, int length, int multiplier) const {
        // Letter bonuses are already in the base. Offers worth 12, 12 and 15 leave the first 12 in
        // place until the 15 arrives, so the order in which a detector makes its offers decides
        // ties.
        const int b = base(index, length);
        if (!best || b * multiplier > best->value)
            best = Candidate{key, index, length, multiplier, b, b * multiplier};
    }
};

// Runs are offered colour by colour, in order of first appearance, and by position within a
// colour. In RRGGG the R run gets the base multiplier, and the G run of three gets one additional
// step.
void findMatching(const Part& part, Best& best) {
    const int m = part.size();
    for (char c : part.distinct) {
        for (int i = 0; i < m;) {
            if (part.at(i) != c) {
                ++i;
                continue;
            }
            int end = i;
            while (end < m && part.at(end) == c) ++end;
            const int run = end - i;
            if (run >= 2) {
                part.offer(best, PatternKey::Matching, i, run,
                           PatternEngine::BASE_TWO_OR_MORE_MULTIPLIER +
                               PatternEngine::BASE_TWO_OR_MORE_MULTIPLIER_ADDITIONAL * (run - 2));
            }
            // Going on from the end of the run keeps its tail from being offered as a shorter run.
            i = end;
        }
    }
}

// Both orders of each colour pair are tried, since RBR and BRB are different patterns.
void findAlternating(const Part& part, Best& best) {
    const int m = part.size();
    for (char a : part.distinct) {
        for (char b : part.distinct) {
            if (a == b) continue;
            for (int p = 0; p + 2 < m;) {
                if (part.at(p) != a || part.at(p + 1) != b || part.at(p + 2) != a) {
                    ++p;
                    continue;
                }
                int length = 3;
                // The extension goes by whole b-a pairs, then allows one last b. RBRBRB starts at
                // 3, grows to 5 with the pair BR and to 6 with the final B, which gives three
                // additional steps.
                for (int i = p + 3; i < m; i += 2) {
                    if (i + 1 < m && part.at(i) == b && part.at(i + 1) == a) {
                        length += 2;
                        continue;
                    }
                    if (part.at(i) == b) ++length;
                    break;
                }
                part.offer(best, PatternKey::Alternating, p, length,
                           PatternEngine::BASE_ALTERNATING_MULTIPLIER +
                               PatternEngine::BASE_ALTERNATING_MULTIPLIER_ADDITIONAL * (length - 3));
                // Occurrences never overlap; the extension does not move the scan.
                p += 3;
            }
        }
    }
}

// Finds the first a a b b at or after from; -1 when there is none.
int findPairs(const Part& part, char a, char b, int from) {
    for (int p = from; p + 3 < part.size(); ++p) {
        if (part.at(p) == a && part.at(p + 1) == a && part.at(p + 2) == b && part.at(p + 3) == b) return p;
    }
    return -1;
}

void findTwoPlusTwo(const Part& part, Best& best) {
    const int m = part.size();
    for (char a : part.distinct) {
        for (char b : part.distinct) {
            if (a == b) continue;
            int start = findPairs(part, a, b, 0);
            if (start < 0) continue;
            part.offer(best, PatternKey::TwoPlusTwo, start, 4, PatternEngine::BASE_TWO_PLUS_TWO_MULTIPLIER);
            int length = 4;
            char expected = a;
            for (int i = start + 4; i < m;) {
                // Extensions need a full pair of the expected colour, so a single tile after the
                // block adds nothing. RRBBRR has length 6 and earns one additional step: the
                // surplus of 2 tiles is halved after the multiplication.
                if (i + 1 < m && part.at(i) == expected && part.at(i + 1) == expected) {
                    length += 2;
                    part.offer(best, PatternKey::TwoPlusTwo, start, length,
                               PatternEngine::BASE_TWO_PLUS_TWO_MULTIPLIER +
                                   PatternEngine::BASE_TWO_PLUS_TWO_MULTIPLIER_ADDITIONAL * (length - 4) / 2);
                    // The next pair must have the other colour, which keeps the pairs taking
                    // turns.
                    expected = expected == a ? b : a;
                    i += 2;
                    continue;
                }
                // A later a a b b counts only through its extensions.
                start = findPairs(part, a, b, start + 4);
                // The search resumed four tiles after the old start, not at i, so it may find a
                // block inside tiles already counted as an extension. The start grows each time,
                // so the loop ends.
                if (start < 0) break;
                length = 4;
                expected = a;
                i = start + 4;
            }
        }
    }
}

// Rainbows compete in the lexicographic order of their colour orderings, not by position, so
// each window is ranked by its ordering and only the first window of an ordering counts.
void findUnique(const Part& part, Best& best) {
    // The ranking below needs exactly five colours, numbered 0 to 4 by their place in distinct.
    if (part.distinct.size() != 5) return;
    constexpr int kOrderings = 120;
    std::array<int, kOrderings> firstWindow;
    firstWindow.fill(-1);
    for (int p = 0; p + 5 <= part.size(); ++p) {
        std::array<int, 5> order{};
        unsigned seen = 0;
        for (int k = 0; k < 5; ++k) {
            order[static_cast<std::size_t>(k)] = static_cast<int>(part.distinct.find(part.at(p + k)));
            seen |= 1U << order[static_cast<std::size_t>(k)];
        }
        // The five low bits are all set when each colour occurs once; a repeated colour leaves a
        // gap, and its window has no valid rank.
        if (seen != 0x1FU) continue;
        // The rank is the ordering's place among the 120 permutations: for each position, the
        // number of smaller colours after it times the factorial of the places left. 0 1 2 3 4
        // gives 0, 1 0 2 3 4 gives 24, and 4 3 2 1 0 gives 96 + 18 + 4 + 1 = 119.
        int rank = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            int smallerLater = 0;
            for (std::size_t j = i + 1; j < 5; ++j) smallerLater += order[j] < order[i] ? 1 : 0;
            static constexpr std::array<int, 5> factorial{24, 6, 2, 1, 1};
            rank += smallerLater * factorial[i];
        }
        if (firstWindow[static_cast<std::size_t>(rank)] < 0) firstWindow[static_cast<std::size_t>(rank)] = p;
    }
    // In ABACDEABCDE the window at 1 has rank 24 and the one at 6 has rank 0, so the later window
    // is offered first and wins a tie.
    for (int p : firstWindow) {
        if (p >= 0) part.offer(best, PatternKey::Unique, p, 5, PatternEngine::BASE_RAINBOW_MULTIPLIER);
    }
}

// Sites '3' and '4' leave the letter unchanged here, because GetPattern applies them to the whole
// word.
int letterValue(const PatternTile& tile) {
    if (tile.siteType == '1') return tile.value * 2;
    if (tile.siteType == '2') return tile.value * 3;
    return tile.value;
}

}  // namespace

std::string_view patternKeyName(PatternKey key) {
    for (const auto& [k, name] : KEY_NAMES) {
        if (k == key) return name;
    }
    // A key missing from the table gives an empty name.
    return {};
}

std::optional<PatternKey> patternKeyFromName(std::string_view name) {
    for (const auto& [k, text] : KEY_NAMES) {
        if (text == name) return k;
    }
    return std::nullopt;
}

PatternEngine::PatternEngine() : matches_(MatchSlots) {}

void PatternEngine::Reset() {
    // assign also brings the list back to MatchSlots entries if an earlier word made it grow.
    matches_.assign(MatchSlots, MatchRecord{});
    currentPattern_.reset();
    currentPatternValue_ = 0;
}

// A slot counts as free until its key is set, so the caller must set the key before asking for
// another. Growing the list can move it, which invalidates references handed out earlier.
MatchRecord& PatternEngine::freeSlot() {
    for (MatchRecord& slot : matches_) {
        if (slot.key == PatternKey::Unused) return slot;
    }
    // Only a word longer than the column could get here; give it room rather than drop a part.
    return matches_.emplace_back();
}

void PatternEngine::GetPattern(std::span<const PatternTile> word) {
    // An empty word still gets one slot, of length 0 and value 0, and ends with an empty pattern
    // list; after Reset alone the list is absent.
    Reset();
    bool hasDoubleWord = false;
    bool hasTripleWord = false;
    colors_.clear();
    letterValues_.clear();
    for (const PatternTile& tile : word) {
        colors_.push_back(colorInitial(tile.color));
        letterValues_.push_back(letterValue(tile));
        // These are flags, so several double-word tiles double the word once.
        hasDoubleWord = hasDoubleWord || tile.siteType == '3';
        hasTripleWord = hasTripleWord || tile.siteType == '4';
    }

    scorePart(1, static_cast<int>(word.size()));

    int total = 0;
    currentPattern_.emplace();
    for (const MatchRecord& slot : matches_) {
        if (slot.key == PatternKey::Unused) continue;
        total += slot.value;
        // Stretches without a pattern add to the total but are left out of the published list.
        if (slot.key != PatternKey::None) currentPattern_->push_back(slot);
    }
    // The word bonuses multiply the finished sum, patterns included: 20 with both kinds becomes 20
    // * 2 * 3 = 120.
    if (hasDoubleWord) total *= 2;
    if (hasTripleWord) total *= 3;
    currentPatternValue_ = total;
}

// Scores the tiles first..last (word positions from 1; empty when last is first - 1).
void PatternEngine::scorePart(int first, int last) {
    const int m = last - first + 1;
    Part part;
    part.colors =
        std::string_view(colors_).substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(m));
    part.values = letterValues_.data() + (first - 1);
    for (char c : part.colors) {
        if (part.distinct.find(c) == std::string::npos) part.distinct.push_back(c);
    }

    Best matching, alternating, twoPlusTwo, unique;
    findMatching(part, matching);
    // These two detectors need a pair of different colours; findUnique makes its own test for
    // five.
    if (part.distinct.size() >= 2) {
        findAlternating(part, alternating);
        findTwoPlusTwo(part, twoPlusTwo);
    }
    findUnique(part, unique);

    // On equal values the earlier detector keeps the choice.
    Best chosen = matching;
    for (const Best* later : {&alternating, &twoPlusTwo, &unique}) {
        if (*later && (!chosen || (*later)->value > chosen->value)) chosen = *later;
    }

    MatchRecord& slot = freeSlot();
    // The whole stretch becomes one slot at multiplier 1, and the recursion ends here.
    if (!chosen) {
        slot.key = PatternKey::None;
        slot.multiplier = 1;
        slot.actualIndex = first;
        slot.index = 1;
        slot.length = m;
        slot.pattern = std::string(part.colors);
        slot.base = part.base(0, m);
        slot.value = slot.base;
        slot.stop = m;
        return;
    }
    slot.key = chosen->key;
    slot.multiplier = chosen->multiplier;
    // index and stop count from 1 within this part, actualIndex within the word. With first = 4, a
    // candidate at 2 of length 3 gives index 3, stop 5 and actualIndex 6.
    slot.index = chosen->index + 1;
    slot.actualIndex = first + chosen->index;
    slot.length = chosen->length;
    slot.pattern = std::string(part.colors.substr(static_cast<std::size_t>(chosen->index),
                                                  static_cast<std::size_t>(chosen->length)));
    slot.base = chosen->base;
    slot.value = chosen->value;
    slot.stop = slot.index + slot.length - 1;

    // Left part first, then right: the slots fill in pre-order.
    const int p = slot.actualIndex;
    // The bounds are copied out before recursing, since a deeper call may move the slots and
    // invalidate the reference. In the example above p is 6 and q is 8, leaving 4..5 on the left
    // and 9..last on the right.
    const int q = p + slot.length - 1;
    // Empty sides are skipped, so they take no slot. Each side is shorter than the part by at
    // least the pattern's two tiles, so the recursion ends.
    if (p > first) scorePart(first, p - 1);
    if (q < last) scorePart(q + 1, last);
}

}  // namespace spectra
