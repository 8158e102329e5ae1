// The pattern scorer: the table of scored words, its state between scorings, invariants over
// random words, and a second, plainly written scorer that must agree with it record for record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/pattern_engine.h"

namespace spectra {
namespace {

// The value is taken without a check, so the initial must be one that colorFromInitial knows.
TileColor colorOf(char initial) {
    return colorFromInitial(initial).value();
}

// Colours as initials ("GGB"), sites as digits ("" for all normal).
std::vector<PatternTile> makeWord(const std::vector<int>& values, std::string_view colors,
                                  std::string_view sites) {
    // Both strings are indexed by letter without a length check, so colors, and sites unless
    // empty, must hold a character for each value.
    std::vector<PatternTile> word;
    for (std::size_t i = 0; i < values.size(); ++i) {
        word.push_back({colorOf(colors[i]), values[i], sites.empty() ? '0' : sites[i]});
    }
    return word;
}

// The record's value is not stated here, because the test derives it as multiplier times base.
struct Expected {
    const char* key;
    int at;  // actualIndex
    int multiplier;
    int base;
    int length = 0;  // 0: not stated
};

// Only the records that are patterns are listed, in the order the engine gives them. Letters
// outside a pattern still count in score: BOAT_runAt2 is 15 * 3 for its run plus 3 for the B,
// which makes 48.
struct Row {
    const char* name;
    std::vector<int> values;
    const char* colors;
    const char* sites;
    int score;
    std::vector<Expected> records;
};

const std::vector<int> ones(std::size_t n) {
    return std::vector<int>(n, 1);
}

// EXFOLIATE shows how all the parts add up. Site 2 triples the X to 24, so UNI on letters 2 to 6
// has base 24+4+1+1+1 = 31 and value 1550. ALT on letters 7 to 9 adds 20 * 3 = 60 and the lone
// first E adds 1. Site 4 then triples the sum of 1611 to 4833.
const Row kRows[] = {
    {"DAD", {2, 1, 2}, "GGG", "", 75, {{"TOM", 1, 15, 5}}},
    {"ABBA_alternating", {1, 3, 3, 1}, "GBGB", "", 200, {{"ALT", 1, 25, 8, 4}}},
    {"ABBAS", {1, 3, 3, 1, 1}, "GBGBG", "", 270, {{"ALT", 1, 30, 9, 5}}},
    {"ABBA_pairs", {1, 3, 3, 1}, "GGBB", "", 160, {{"TPT", 1, 20, 8}}},
    {"TESTS", ones(5), "RGBPY", "", 250, {{"UNI", 1, 50, 5}}},
    {"BOAT_runAt2", {3, 1, 1, 1}, "BGGG", "", 48, {{"TOM", 2, 15, 3}}},
    {"ABOUT_runAt3", {1, 3, 1, 1, 1}, "RBGGG", "", 49, {{"TOM", 3, 15, 3}}},
    {"BOAT_runAt1", {3, 1, 1, 1}, "GGGB", "", 76, {{"TOM", 1, 15, 5}}},
    {"ABOUT_runAt1", {1, 3, 1, 1, 1}, "GGGRB", "", 77, {{"TOM", 1, 15, 5}}},
    {"EightA", ones(8), "GBGBGBRR", "", 230, {{"ALT", 1, 35, 6, 6}, {"TOM", 7, 10, 2}}},
    {"EightA_sites", ones(8), "GBGBGBRR", "01040101", 930, {{"ALT", 1, 35, 8}, {"TOM", 7, 10, 3}}},
    {"RainbowThenPairs", ones(9), "RBYGPBBRR", "201301010", 1040, {{"UNI", 1, 50, 8}, {"TPT", 6, 20, 6}}},
    {"PairsThenRainbow", ones(9), "BBRRRBYGP", "201301010", 980, {{"UNI", 5, 50, 7}, {"TPT", 1, 20, 7}}},
    {"REPOSITION",
     {1, 1, 3, 1, 1, 1, 1, 1, 1, 1},
     "BPRYGYBRPG",
     "2000030010",
     1500,
     {{"UNI", 1, 50, 9}, {"UNI", 6, 50, 6}}},
    {"NOBLES", {1, 1, 3, 1, 1, 1}, "BBBPBG", "000104", 423, {{"ALT", 3, 20, 6}, {"TOM", 1, 10, 2}}},
    {"EXFOLIATE",
     {1, 8, 4, 1, 1, 1, 1, 1, 1},
     "PGPRYBBGB",
     "020400000",
     4833,
     {{"UNI", 2, 50, 31}, {"ALT", 7, 20, 3}}},
    {"WATERY", {4, 1, 1, 1, 1, 4}, "BBGGBB", "200400", 1800, {{"TPT", 1, 30, 20, 6}}},
    {"WATERING", {4, 1, 1, 1, 1, 1, 1, 2}, "BBGGBBGG", "20040000", 2400, {{"TPT", 1, 40, 20, 8}}},
    {"CON", {3, 1, 1}, "BBB", "", 75, {{"TOM", 1, 15, 5}}},
    {"FLOR", {4, 1, 1, 1}, "GGYY", "", 140, {{"TPT", 1, 20, 7}}},
    {"EAR", {1, 1, 1}, "PGP", "", 60, {{"ALT", 1, 20, 3}}},
    {"GAZE", {2, 1, 10, 1}, "RRPR", "", 242, {{"ALT", 2, 20, 12}}},
    {"SHONE", {1, 4, 1, 1, 1}, "PPYYY", "", 141, {{"TPT", 1, 20, 7}}},
    {"CAT", {3, 1, 1}, "RBG", "", 5, {}},
    {"CAT_doubleWord", {3, 1, 1}, "RBG", "300", 10, {}},
    {"KAAA_tieKeepsMatching", {5, 1, 1, 1}, "RRBR", "", 62, {{"TOM", 1, 10, 6}}},
    {"ElevenA_orderingBeatsPosition",
     ones(11),
     "RGGYPBRGYPB",
     "",
     274,
     {{"UNI", 7, 50, 5}, {"TOM", 2, 10, 2}}},
    {"AMNTYYAWO",
     {1, 3, 1, 1, 4, 4, 1, 4, 1},
     "GBPRGRRRP",
     "000001000",
     316,
     {{"ALT", 4, 20, 13}, {"TOM", 7, 10, 5}}},
    {"AABRQZ", {1, 1, 3, 1, 10, 10}, "GGBRGG", "", 224, {{"TOM", 5, 10, 20}, {"TOM", 1, 10, 2}}},
    {"AAAAQZQ", {1, 1, 1, 1, 10, 10, 10}, "GBGRGBG", "", 661, {{"ALT", 5, 20, 30}, {"ALT", 1, 20, 3}}},
    {"TenA_twoPairPatterns",
     ones(10),
     "YYBBGGYYBB",
     "",
     180,
     {{"TPT", 1, 20, 4}, {"TPT", 5, 20, 4}, {"TOM", 9, 10, 2}}},
};

class ScoredWords : public ::testing::TestWithParam<Row> {};

TEST_P(ScoredWords, ScoreAndRecords) {
    const Row& row = GetParam();
    PatternEngine engine;
    engine.GetPattern(makeWord(row.values, row.colors, row.sites));
    EXPECT_EQ(engine.CurrentPatternValue(), row.score);
    // This must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(engine.CurrentPattern().has_value());
    const auto& records = *engine.CurrentPattern();
    // Stops here on a wrong count, since the loop indexes the row's records by the engine's.
    ASSERT_EQ(records.size(), row.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Expected& want = row.records[i];
        SCOPED_TRACE("record " + std::to_string(i + 1));
        EXPECT_EQ(patternKeyName(records[i].key), want.key);
        EXPECT_EQ(records[i].actualIndex, want.at);
        EXPECT_EQ(records[i].multiplier, want.multiplier);
        EXPECT_EQ(records[i].base, want.base);
        EXPECT_EQ(records[i].value, want.multiplier * want.base);
        if (want.length != 0) {
            EXPECT_EQ(records[i].length, want.length);
        }
    }
}

// The outer param is gtest's description of the case and the inner one is the Row. The row's name
// becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScoredWords, ::testing::ValuesIn(kRows),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PatternKeys, TextRoundTripsAndRejectsTheUnknown) {
    const std::vector<std::pair<PatternKey, std::string_view>> spelt{
        {PatternKey::Matching, "TOM"}, {PatternKey::Alternating, "ALT"}, {PatternKey::TwoPlusTwo, "TPT"},
        {PatternKey::Unique, "UNI"},   {PatternKey::None, "NON"},        {PatternKey::Unused, "NIU"}};
    for (const auto& [key, name] : spelt) {
        EXPECT_EQ(patternKeyName(key), name);
        EXPECT_EQ(patternKeyFromName(name), key) << name;
    }
    // These cover wrong case, nothing at all, one letter too few, one too many, and an unknown
    // name of the right length.
    for (std::string_view bad : {"tom", "", "TO", "TOMS", "RGB"})
        EXPECT_EQ(patternKeyFromName(bad), std::nullopt) << bad;
}

TEST(PatternEngineState, FreshEngineHasElevenUnusedSlotsAndNoPattern) {
    PatternEngine engine;
    EXPECT_EQ(engine.Matches().size(), 11U);
    for (const MatchRecord& slot : engine.Matches()) EXPECT_EQ(slot.key, PatternKey::Unused);
    EXPECT_FALSE(engine.CurrentPattern().has_value());
    EXPECT_EQ(engine.CurrentPatternValue(), 0);
}

TEST(PatternEngineState, ResetClearsAScoredWord) {
    PatternEngine engine;
    engine.GetPattern(makeWord({2, 1, 2}, "GGG", ""));
    // Without this check the test would also pass on an engine that had recorded nothing to clear.
    ASSERT_EQ(engine.Matches()[0].key, PatternKey::Matching);
    engine.Reset();
    for (const MatchRecord& slot : engine.Matches()) EXPECT_EQ(slot.key, PatternKey::Unused);
    EXPECT_FALSE(engine.CurrentPattern().has_value());
    EXPECT_EQ(engine.CurrentPatternValue(), 0);
}

TEST(PatternEngineState, NextWordReplacesTheLast) {
    PatternEngine engine;
    // This word fills three slots (TPT, TPT, TOM) and the next one needs only the first, so a slot
    // left over from it would show at index 1.
    engine.GetPattern(makeWord(ones(10), "YYBBGGYYBB", ""));
    engine.GetPattern(makeWord({3, 1, 1}, "RBG", ""));
    EXPECT_EQ(engine.CurrentPatternValue(), 5);
    // After scoring, a word without patterns gives an empty list, unlike the missing list of a
    // fresh or reset engine. Its letters appear only in Matches(), under None.
    EXPECT_TRUE(engine.CurrentPattern()->empty());
    EXPECT_EQ(engine.Matches()[0].key, PatternKey::None);
    EXPECT_EQ(engine.Matches()[1].key, PatternKey::Unused);
}

TEST(PatternEngineState, WordWithoutPatternHasOneFullRecord) {
    PatternEngine engine;
    engine.GetPattern(makeWord({3, 1, 1}, "RBG", "100"));
    const MatchRecord& record = engine.Matches()[0];
    EXPECT_EQ(record.key, PatternKey::None);
    EXPECT_EQ(record.multiplier, 1);
    EXPECT_EQ(record.actualIndex, 1);
    EXPECT_EQ(record.index, 1);
    EXPECT_EQ(record.length, 3);
    EXPECT_EQ(record.stop, 3);
    EXPECT_EQ(record.pattern, "RBG");
    // Site 1 doubles the first letter, so the base is 6 + 1 + 1.
    EXPECT_EQ(record.base, 8);
    EXPECT_EQ(record.value, 8);
    EXPECT_EQ(engine.CurrentPatternValue(), 8);
}

TEST(PatternEngineState, EmptyWordScoresZeroWithAnEmptyRecord) {
    PatternEngine engine;
    engine.GetPattern({});
    EXPECT_EQ(engine.CurrentPatternValue(), 0);
    // An empty word still counts as scored: the list is present but empty, and slot 0 holds a None
    // record of length 0.
    ASSERT_TRUE(engine.CurrentPattern().has_value());
    EXPECT_TRUE(engine.CurrentPattern()->empty());
    EXPECT_EQ(engine.Matches()[0].key, PatternKey::None);
    EXPECT_EQ(engine.Matches()[0].length, 0);
    EXPECT_EQ(engine.Matches()[1].key, PatternKey::Unused);
}

// The records of a right-hand part count their index within that part.
TEST(PatternEngineState, PartIndexAndWordIndexDiffer) {
    PatternEngine engine;
    engine.GetPattern(makeWord({1, 1, 3, 1, 10, 10}, "GGBRGG", ""));
    const auto& slots = engine.Matches();
    // TOM 5..6 of the whole word, TOM 1..2 on its left, then B R between them.
    EXPECT_EQ(slots[0].index, 5);
    EXPECT_EQ(slots[0].stop, 6);
    EXPECT_EQ(slots[0].pattern, "GG");
    EXPECT_EQ(slots[1].actualIndex, 1);
    EXPECT_EQ(slots[2].key, PatternKey::None);
    // This part begins at letter 3 of the word, so its index 1 is word position 3 + 1 - 1 = 3.
    EXPECT_EQ(slots[2].actualIndex, 3);
    EXPECT_EQ(slots[2].index, 1);
    EXPECT_EQ(slots[2].length, 2);
    EXPECT_EQ(slots[2].pattern, "BR");
}

TEST(PatternEngineState, BothWordBonusesMultiplyBySix) {
    PatternEngine engine;
    // The letters sum to 5, site 3 doubles that and site 4 triples it: 5 * 2 * 3 = 30.
    engine.GetPattern(makeWord({3, 1, 1}, "RBG", "340"));
    EXPECT_EQ(engine.CurrentPatternValue(), 30);
}

// ---------------------------------------------------------------------------------------------
// A second scorer, written from the rules alone and kept plain: strings, whole candidate lists,
// the 120 orderings spelt out. It shares nothing with the engine.

struct Plain {
    // The fields are filled by position in part(), so their order must match the braces there.
    // actualIndex counts from the start of the word, while index and stop count from the start of
    // the part.
    std::string key;
    int multiplier, actualIndex, index, length;
    std::string pattern;
    int base, value, stop;
};

// An object scores one word only: score() appends to all three members and never clears them, so a
// second call would mix two words.
struct PlainScorer {
    std::string colors;       // upper-case initials, word positions 1..n at [0..n-1]
    std::vector<int> values;  // letter values with letter bonuses
    // Kept in the order the parts are split, which the random test compares with the engine slot
    // by slot.
    std::vector<Plain> records;

    // Sites 3 and 4 act on the whole word, so they leave the letter's value as it is.
    static int letterValue(const PatternTile& t) {
        return t.siteType == '1' ? t.value * 2 : t.siteType == '2' ? t.value * 3 : t.value;
    }

    int score(const std::vector<PatternTile>& word) {
        bool doubleWord = false, tripleWord = false;
        for (const PatternTile& t : word) {
            colors += colorInitial(t.color);
            values.push_back(letterValue(t));
            // These are flags, not counts, so two tiles on site 3 still double the word only once.
            if (t.siteType == '3') doubleWord = true;
            if (t.siteType == '4') tripleWord = true;
        }
        // An empty word calls part(1, 0), which records one NON of length 0 and goes no further.
        part(1, static_cast<int>(word.size()));
        int total = 0;
        for (const Plain& r : records) total += r.value;
        // Word bonuses come after the pattern multipliers and cover the whole sum, including
        // letters outside any pattern.
        if (doubleWord) total *= 2;
        if (tripleWord) total *= 3;
        return total;
    }

    struct Cand {
        std::string key;
        int index, length, multiplier, base, value;
    };

    // Scores letters s to e of the word, counted from 1 and both included. It gathers the
    // candidates of all four kinds, records the most valuable one, then does the same for what
    // remains on its left and on its right. The letters of a chosen pattern are never looked at
    // again, so each letter ends up in one record.
    void part(int s, int e) {
        const int m = e - s + 1;
        const std::string c = colors.substr(s - 1, m);
        auto col = [&](int i) { return c[i - 1]; };  // 1-based within the part
        auto baseOf = [&](int i, int len) {
            int sum = 0;
            // Position k of the part is letter s + k - 1 of the word, and values counts from 0.
            // With s = 3, k = 1 reads values[2].
            for (int k = i; k < i + len; ++k) sum += values[s - 1 + k - 1];
            return sum;
        };
        auto make = [&](const std::string& key, int i, int len, int mult) {
            return Cand{key, i, len, mult, baseOf(i, len), baseOf(i, len) * mult};
        };
        // Colours are kept in order of first appearance. This order drives the loops below, and so
        // decides which of several equally valuable candidates is met first and wins.
        std::string distinct;
        for (char x : c) {
            if (distinct.find(x) == std::string::npos) distinct += x;
        }

        std::vector<Cand> tom, alt, tpt, uni;
        for (char x : distinct) {
            int i = 1;
            while (i <= m) {
                // A run is taken only from its first letter, so GGG gives one candidate and not a
                // second one for its last two letters.
                if (col(i) == x && (i == 1 || col(i - 1) != x)) {
                    int len = 0;
                    while (i + len <= m && col(i + len) == x) len++;
                    // Two letters multiply by 10, three by 15, four by 20. A single letter is no
                    // pattern.
                    if (len >= 2) tom.push_back(make("TOM", i, len, 10 + 5 * (len - 2)));
                    i += len;
                } else {
                    i++;
                }
            }
        }
        if (distinct.size() >= 2) {
            for (char a : distinct) {
                // Both orders of a pair are tried, since the pattern must begin with a: GBG and
                // BGB are found in different rounds.
                for (char b : distinct) {
                    if (a == b) continue;
                    int p = 1;
                    while (p + 2 <= m) {
                        if (col(p) == a && col(p + 1) == b && col(p + 2) == a) {
                            int len = 3;
                            int i = p + 3;
                            while (i <= m) {
                                // The run grows by whole "ba" steps, and a last b without an a
                                // after it still counts. In GBGBGBRR it starts with 3 letters,
                                // grows to 5, then takes the sixth, a B followed by R. Length 6
                                // multiplies by 20 + 5 * 3 = 35.
                                if (i + 1 <= m && col(i) == b && col(i + 1) == a) {
                                    len += 2;
                                    i += 2;
                                } else {
                                    if (col(i) == b) len += 1;
                                    break;
                                }
                            }
                            alt.push_back(make("ALT", p, len, 20 + 5 * (len - 3)));
                            // Stepping over three letters loses nothing: a match two letters on
                            // would lie inside the run just taken. The rest of a long run may be
                            // offered again as a shorter candidate.
                            p += 3;
                        } else {
                            p++;
                        }
                    }
                }
            }
            // Returns the first position at or after from where two a's are followed by two b's.
            // Positions count from 1, so 0 can mean none.
            const auto aabb = [&](char a, char b, int from) {
                for (int p = from; p + 3 <= m; ++p) {
                    if (col(p) == a && col(p + 1) == a && col(p + 2) == b && col(p + 3) == b) return p;
                }
                return 0;
            };
            for (char a : distinct) {
                for (char b : distinct) {
                    if (a == b) continue;
                    int start = aabb(a, b, 1);
                    if (start == 0) continue;
                    tpt.push_back(make("TPT", start, 4, 20));
                    int len = 4;
                    char want = a;
                    int i = start + 4;
                    while (i <= m) {
                        // After AABB the next pair must be a, then b, and so on. Each added pair
                        // puts a longer candidate beside the shorter ones. BBGGBBGG gives lengths
                        // 4, 6 and 8 with multipliers 20, 30 and 40.
                        if (i + 1 <= m && col(i) == want && col(i + 1) == want) {
                            len += 2;
                            tpt.push_back(make("TPT", start, len, 20 + 10 * (len - 4) / 2));
                            want = (want == a) ? b : a;
                            i += 2;
                        } else {
                            // When the chain breaks, the search resumes four letters after its
                            // start, not where it broke. No start is missed, since AABB cannot
                            // begin again within its own four letters. start grows each time, so
                            // the loop ends.
                            start = aabb(a, b, start + 4);
                            if (start == 0) break;
                            len = 4;
                            want = a;
                            i = start + 4;
                        }
                    }
                }
            }
        }
        // A part that lacks one of the five colours cannot hold all of them in a row.
        if (distinct.size() == 5) {
            // next_permutation visits all 120 orderings only when it starts from the sorted one.
            std::array<int, 5> order{0, 1, 2, 3, 4};
            do {
                std::string target;
                for (int k : order) target += distinct[k];
                // Only the leftmost place of each ordering becomes a candidate. Ties go by
                // ordering, not position: in RGGYPBRGYPB several windows are worth 250, but the
                // first ordering tried is RGYPB, found at letter 7, so the window at letter 3
                // loses.
                const auto at = c.find(target);
                if (at != std::string::npos) uni.push_back(make("UNI", static_cast<int>(at) + 1, 5, 50));
            } while (std::next_permutation(order.begin(), order.end()));
        }

        const auto bestOf = [](const std::vector<Cand>& list) {
            std::optional<Cand> best;
            for (const Cand& x : list) {
                // Strictly greater, so the first of equal candidates stays.
                if (!best || x.value > best->value) best = x;
            }
            return best;
        };
        std::optional<Cand> chosen = bestOf(tom);
        // On equal values the earlier kind wins, in the order TOM, ALT, TPT, UNI. In KAAA the run
        // is worth 6 * 10 and the alternation 3 * 20, so the run is kept. Reordering the lists
        // would change such words.
        for (const auto& list : {alt, tpt, uni}) {
            const auto b = bestOf(list);
            if (b && (!chosen || b->value > chosen->value)) chosen = b;
        }
        if (!chosen) {
            // Letters without a pattern form one record with multiplier 1, which keeps their plain
            // values in the total.
            records.push_back({"NON", 1, s, 1, m, c, baseOf(1, m), baseOf(1, m), m});
            return;
        }
        const int p = s + chosen->index - 1;
        const int q = p + chosen->length - 1;
        records.push_back({chosen->key, chosen->multiplier, p, chosen->index, chosen->length,
                           c.substr(chosen->index - 1, chosen->length), chosen->base, chosen->value,
                           chosen->index + chosen->length - 1});
        // The left side must go before the right, with everything under it, to give the engine's
        // slot order. The two conditions keep empty parts out, so only an empty word yields a
        // record of length 0. A chosen pattern has at least two letters, so each call gets a
        // shorter part.
        if (p > s) part(s, p - 1);
        if (q < e) part(q + 1, e);
    }
};

// Random words that are rich in patterns: colours from a few of the five, real letter values.
std::vector<PatternTile> randomWord(std::mt19937& random, std::size_t maxLength) {
    static const char initials[] = {'R', 'B', 'G', 'Y', 'P'};
    // Lengths run from 0 to maxLength inclusive, so empty words are tried too.
    const std::size_t length = random() % (maxLength + 1);
    // Two to five colours, taken from the front of initials. Fewer colours make runs and
    // alternations likelier, and only five allow UNI.
    const std::size_t colors = 2 + random() % 4;
    std::vector<PatternTile> word;
    for (std::size_t i = 0; i < length; ++i) {
        const char letter = static_cast<char>('A' + random() % 26);
        const auto siteRoll = random() % 10;
        // Rolls 0 to 5 give a normal site and 6 to 9 give sites 1 to 4.
        const char site = siteRoll < 6 ? '0' : static_cast<char>('0' + siteRoll - 5);
        word.push_back({colorOf(initials[random() % colors]), Constants::CharacterValue(letter), site});
    }
    return word;
}

TEST(PatternEngineRandom, AgreesWithThePlainScorer) {
    std::mt19937 random(11);
    // One engine scores every word, so anything left over from the word before would show as a
    // difference, while the plain scorer is made anew each time.
    PatternEngine engine;
    int withPatterns = 0;
    for (int n = 0; n < 5000; ++n) {
        // Each record of a non-empty word covers at least one letter, so words of up to 11 letters
        // fit the engine's 11 slots and every plain record is compared.
        const auto word = randomWord(random, 11);
        PlainScorer plain;
        const int expected = plain.score(word);
        engine.GetPattern(word);
        ASSERT_EQ(engine.CurrentPatternValue(), expected) << "word " << n;
        const auto& slots = engine.Matches();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (i >= plain.records.size()) {
                // Slots beyond the plain scorer's records must be unused, which also catches an
                // engine that records too much.
                ASSERT_EQ(slots[i].key, PatternKey::Unused);
                continue;
            }
            const Plain& want = plain.records[i];
            const MatchRecord& got = slots[i];
            ASSERT_EQ(patternKeyName(got.key), want.key) << "word " << n << " slot " << i;
            ASSERT_EQ(got.multiplier, want.multiplier);
            ASSERT_EQ(got.actualIndex, want.actualIndex);
            ASSERT_EQ(got.index, want.index);
            ASSERT_EQ(got.length, want.length);
            ASSERT_EQ(got.pattern, want.pattern);
            ASSERT_EQ(got.base, want.base);
            ASSERT_EQ(got.value, want.value);
            ASSERT_EQ(got.stop, want.stop);
        }
        withPatterns += engine.CurrentPattern()->empty() ? 0 : 1;
    }
    // Guards the test itself: if most words had no pattern, agreement would say little about the
    // patterns.
    EXPECT_GT(withPatterns, 3000);
}

TEST(PatternEngineRandom, RecordsCoverEveryTileOnceAndBasesAddUp) {
    std::mt19937 random(5);
    PatternEngine engine;
    for (int n = 0; n < 5000; ++n) {
        // Longer than the column too: such a word must still be covered whole.
        const auto word = randomWord(random, n % 10 == 0 ? 16 : 11);
        engine.GetPattern(word);
        int letterSum = 0;
        // Letter bonuses belong to the bases, word bonuses do not, so this sum leaves sites 3 and
        // 4 out.
        for (const PatternTile& t : word) letterSum += PlainScorer::letterValue(t);
        std::vector<int> cover(word.size(), 0);
        int baseSum = 0;
        int used = 0;
        for (const MatchRecord& r : engine.Matches()) {
            if (r.key == PatternKey::Unused) continue;
            ++used;
            baseSum += r.base;
            ASSERT_EQ(r.value, r.base * r.multiplier);
            ASSERT_EQ(r.stop, r.index + r.length - 1);
            ASSERT_EQ(r.pattern.size(), static_cast<std::size_t>(r.length));
            // actualIndex is the position in the whole word, so it places the record's letters;
            // index would place them only within their part.
            for (int k = r.actualIndex; k < r.actualIndex + r.length; ++k)
                cover[static_cast<std::size_t>(k - 1)]++;
        }
        ASSERT_EQ(baseSum, letterSum) << "word " << n;
        // An empty word is left out because its single record of length 0 would break the limit of
        // one record per letter.
        if (!word.empty()) {
            ASSERT_TRUE(std::all_of(cover.begin(), cover.end(), [](int c) { return c == 1; }))
                << "word " << n;
            ASSERT_LE(used, static_cast<int>(word.size()));
        }
    }
}

}  // namespace
}  // namespace spectra
