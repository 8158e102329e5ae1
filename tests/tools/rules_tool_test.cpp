// The rules tool as scripts use it: its output checked against the scoring table, the scorer,
// a brute force over the shipped word list, and the rules of the end of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/constants.h"
#include "core/game_record.h"
#include "core/pattern_engine.h"
#include "run_tool.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;
using testing::runTool;

// Runs the built tool as a script would and compares status, output and messages with answers
// reached another way. Scores are checked against a fixed table and against PatternEngine
// in-process; word answers against BruteList, a plain reading of the shipped list that brute()
// loads once. Deals and computer games are checked by the properties they must have and by
// repeating a seed. The last tests fix the exit statuses: 0 for an answer, 1 for a missing
// resource, 2 for bad arguments, 4 for output that cannot be written. Random cases use fixed
// seeds, so a failure can be repeated.
const std::string ASSETS = SPECTRA_SOURCE_ASSETS;

// The shipped list read the plain way: every line, upper-cased.
struct BruteList {
    // The vector serves random picks by index and the scan in spellable, the set serves
    // membership; both hold the same upper-case words.
    std::vector<std::string> words;
    std::unordered_set<std::string> set;

    BruteList() {
        std::ifstream in(ASSETS + "/dictionary/en-us.txt", std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // The file is opened in binary, so a Windows line ending leaves a carriage return that
            // would otherwise count as a letter.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The cast to unsigned char is needed because toupper is undefined for negative values
            // other than EOF, which a plain char can hold.
            for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Only 2 to 11 letters are kept, so a single letter or a twelve-letter string is never
            // found; the lookup test asks for one of each.
            if (line.size() >= 2 && line.size() <= 11) {
                words.push_back(line);
                set.insert(line);
            }
        }
    }
    bool contains(const std::string& w) const { return set.count(w) > 0; }
    // Says whether at least one listed word can be made from the letters, using each no more often
    // than it occurs. The letters are counted once, then each word's needs are counted against
    // them: with ABB, a word with two As fails at the second, where need reaches 2 and have is 1.
    // Order does not matter, and an empty string gives false because the shortest word kept has
    // two letters.
    bool spellable(const std::string& letters) const {
        std::array<int, 256> have{};
        for (char c : letters) ++have[static_cast<unsigned char>(c)];
        for (const std::string& w : words) {
            if (w.size() > letters.size()) continue;
            std::array<int, 256> need{};
            bool fits = true;
            for (char c : w)
                fits = fits && ++need[static_cast<unsigned char>(c)] <= have[static_cast<unsigned char>(c)];
            if (fits) return true;
        }
        return false;
    }
};

// The list is read on the first call and shared from then on, so a run of tests that never ask for
// it does not load it.
const BruteList& brute() {
    static const BruteList list;
    return list;
}

// Sends one word through the tool and returns the parsed answer. An empty sites string leaves the
// argument out altogether, which exercises the shorter form of the command. EXPECT is used because
// ASSERT cannot leave a function that returns a value; malformed output comes back as a discarded
// value, so callers assert is_object before reading fields.
json scoreOf(const std::string& word, const std::string& colours, const std::string& sites = "") {
    std::vector<std::string> args{"score", word, colours};
    if (!sites.empty()) args.push_back(sites);
    const auto r = runTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out, nullptr, false);
}

// A score is each record's multiplier times its base, plus the value of each letter outside a
// pattern, all times any word bonus. EXFOLIATE shows every part: 50 x 31 is 1550, 20 x 3 is 60 and
// the first E adds 1, so 1611 tripled by the 4 gives 4833. Its X sits on a 2 and counts 3 x 8 =
// 24, which with 4 + 1 + 1 + 1 makes the base of 31.
TEST(RulesToolScore, AgreesWithTheScoringTable) {
    struct Row {
        const char* word;
        const char* colours;
        const char* sites;
        int score;
        // kind@first: multiplier x base, in CurrentPattern order
        std::vector<std::array<int, 3>> records;
        std::vector<std::string> keys;
    };
    // Sites are one digit per letter: 1 doubles and 2 triples the letter, 3 doubles and 4 triples
    // the word. For AAAAAAAA, 01040101 lifts the bases from 6 and 2 to 8 and 3, so 35 x 8 + 10 x 3
    // = 310, tripled to 930.
    const std::vector<Row> rows{
        {"DAD", "GGG", "", 75, {{1, 15, 5}}, {"TOM"}},
        {"ABBA", "GBGB", "", 200, {{1, 25, 8}}, {"ALT"}},
        {"ABBAS", "GBGBG", "", 270, {{1, 30, 9}}, {"ALT"}},
        {"ABBA", "GGBB", "", 160, {{1, 20, 8}}, {"TPT"}},
        {"TESTS", "RGBPY", "", 250, {{1, 50, 5}}, {"UNI"}},
        {"BOAT", "BGGG", "", 48, {{2, 15, 3}}, {"TOM"}},
        {"ABOUT", "RBGGG", "", 49, {{3, 15, 3}}, {"TOM"}},
        {"BOAT", "GGGB", "", 76, {{1, 15, 5}}, {"TOM"}},
        {"ABOUT", "GGGRB", "", 77, {{1, 15, 5}}, {"TOM"}},
        {"AAAAAAAA", "GBGBGBRR", "", 230, {{1, 35, 6}, {7, 10, 2}}, {"ALT", "TOM"}},
        {"AAAAAAAA", "GBGBGBRR", "01040101", 930, {{1, 35, 8}, {7, 10, 3}}, {"ALT", "TOM"}},
        {"AAAAAUUUU", "RBYGPBBRR", "201301010", 1040, {{1, 50, 8}, {6, 20, 6}}, {"UNI", "TPT"}},
        {"UUUUAAAAA", "BBRRRBYGP", "201301010", 980, {{5, 50, 7}, {1, 20, 7}}, {"UNI", "TPT"}},
        {"REPOSITION", "BPRYGYBRPG", "2000030010", 1500, {{1, 50, 9}, {6, 50, 6}}, {"UNI", "UNI"}},
        {"NOBLES", "BBBPBG", "000104", 423, {{3, 20, 6}, {1, 10, 2}}, {"ALT", "TOM"}},
        {"EXFOLIATE", "PGPRYBBGB", "020400000", 4833, {{2, 50, 31}, {7, 20, 3}}, {"UNI", "ALT"}},
        {"WATERY", "BBGGBB", "200400", 1800, {{1, 30, 20}}, {"TPT"}},
        {"WATERING", "BBGGBBGG", "20040000", 2400, {{1, 40, 20}}, {"TPT"}},
        {"CON", "BBB", "", 75, {{1, 15, 5}}, {"TOM"}},
        {"FLOR", "GGYY", "", 140, {{1, 20, 7}}, {"TPT"}},
        {"EAR", "PGP", "", 60, {{1, 20, 3}}, {"ALT"}},
        {"GAZE", "RRPR", "", 242, {{2, 20, 12}}, {"ALT"}},
        {"SHONE", "PPYYY", "", 141, {{1, 20, 7}}, {"TPT"}},
        {"CAT", "RBG", "", 5, {}, {}},
        {"CAT", "RBG", "300", 10, {}, {}},
        {"KAAA", "RRBR", "", 62, {{1, 10, 6}}, {"TOM"}},
        {"AAAAAAAAAAA", "RGGYPBRGYPB", "", 274, {{7, 50, 5}, {2, 10, 2}}, {"UNI", "TOM"}},
        {"AMNTYYAWO", "GBPRGRRRP", "000001000", 316, {{4, 20, 13}, {7, 10, 5}}, {"ALT", "TOM"}},
        {"AABRQZ", "GGBRGG", "", 224, {{5, 10, 20}, {1, 10, 2}}, {"TOM", "TOM"}},
        {"AAAAQZQ", "GBGRGBG", "", 661, {{5, 20, 30}, {1, 20, 3}}, {"ALT", "ALT"}},
        {"AAAAAAAAAA", "YYBBGGYYBB", "", 180, {{1, 20, 4}, {5, 20, 4}, {9, 10, 2}}, {"TPT", "TPT", "TOM"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.word) + " " + row.colours + " " + row.sites);
        const json result = scoreOf(row.word, row.colours, row.sites);
        ASSERT_TRUE(result.is_object());
        EXPECT_EQ(result["score"], row.score);
        ASSERT_EQ(result["records"].size(), row.records.size());
        for (std::size_t i = 0; i < row.records.size(); ++i) {
            const json& r = result["records"][i];
            EXPECT_EQ(r["key"], row.keys[i]);
            EXPECT_EQ(r["actualIndex"], row.records[i][0]);
            EXPECT_EQ(r["multiplier"], row.records[i][1]);
            EXPECT_EQ(r["base"], row.records[i][2]);
        }
    }
}

// The other score tests parse the JSON, so this one fixes the exact text: spacing, field order and
// closing newline. In GAZE the last three letters make 12, times 20 is 240, and the G outside the
// pattern adds 2.
TEST(RulesToolScore, PrintsTheDocumentedLineAndTakesEitherCase) {
    const auto r = runTool({"score", "gaze", "rrpr"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\"score\": 242, \"records\": [{\"key\": \"ALT\", \"actualIndex\": 2, \"length\": 3, "
              "\"multiplier\": 20, \"base\": 12}]}\n");
    EXPECT_EQ(runTool({"score", "CAT", "RBG"}).out, "{\"score\": 5, \"records\": []}\n");
}

TEST(RulesToolScore, AgreesWithTheScorerOnRandomWords) {
    // The seed repeats the same words with a given standard library, but another library's
    // distributions may draw differently, so the trace prints the whole case.
    std::mt19937 rng(20240601);
    const std::string colours = "RBGYP";
    for (int n = 0; n < 120; ++n) {
        const int length = std::uniform_int_distribution<int>(1, 11)(rng);
        std::string word, cs, sites;
        // Few colours make patterns likely; site digits as the column can hold them.
        const int palette = std::uniform_int_distribution<int>(1, 5)(rng);
        for (int i = 0; i < length; ++i) {
            word += static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(rng));
            cs += colours[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, palette - 1)(rng))];
            // Seven draws in ten give a plain site 0; the other three pick a bonus from 1 to 4.
            sites += static_cast<char>('0' + (std::uniform_int_distribution<int>(0, 9)(rng) < 7
                                                  ? 0
                                                  : std::uniform_int_distribution<int>(1, 4)(rng)));
        }
        SCOPED_TRACE(word + " " + cs + " " + sites);
        std::vector<PatternTile> tiles;
        for (int i = 0; i < length; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // The site goes in as its digit character, not as a number, just as the tool receives
            // it.
            tiles.push_back(
                {colorFromInitial(cs[at]).value(), Constants::CharacterValue(word[at]), sites[at]});
        }
        PatternEngine engine;
        engine.GetPattern(tiles);
        const json result = scoreOf(word, cs, sites);
        ASSERT_TRUE(result.is_object());
        EXPECT_EQ(result["score"], engine.CurrentPatternValue());
        const auto& pattern = *engine.CurrentPattern();
        // The counts are asserted before the loop, which indexes the tool's records by the
        // scorer's.
        ASSERT_EQ(result["records"].size(), pattern.size());
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const json& r = result["records"][i];
            EXPECT_EQ(r["key"], patternKeyName(pattern[i].key));
            EXPECT_EQ(r["actualIndex"], pattern[i].actualIndex);
            EXPECT_EQ(r["length"], pattern[i].length);
            EXPECT_EQ(r["multiplier"], pattern[i].multiplier);
            EXPECT_EQ(r["base"], pattern[i].base);
        }
    }
}

TEST(RulesToolWordList, LookupAgreesWithTheListWordForWord) {
    std::mt19937 rng(7);
    const auto& list = brute().words;
    std::vector<std::string> asked;
    for (int i = 0; i < 300; ++i) {
        std::string w = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
        // Odd picks get a Q over a random letter, which may still leave a word, so the expected
        // answer comes from the list and not from the parity. Every third pick starts in lower
        // case, to check that the tool folds case and echoes capitals.
        if (i % 2 == 1) w[std::uniform_int_distribution<std::size_t>(0, w.size() - 1)(rng)] = 'Q';
        if (i % 3 == 0) w[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(w[0])));
        asked.push_back(w);
    }
    asked.push_back("A");  // one letter: never a word
    // Twelve letters are answered false here, whereas score refuses the same string as a bad
    // argument.
    asked.push_back("ABCDEFGHIJKL");
    std::vector<std::string> args{"lookup"};
    args.insert(args.end(), asked.begin(), asked.end());
    const auto r = runTool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Answers must come one a line in the order asked, and the read after the loop shows that
    // nothing follows them.
    std::istringstream lines(r.out);
    int trues = 0;
    for (const std::string& w : asked) {
        std::string upper = w;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const bool in = brute().contains(upper);
        trues += in ? 1 : 0;
        EXPECT_EQ(line, upper + (in ? " true" : " false"));
    }
    std::string extra;
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
    // The 150 even picks are listed words, so passing this takes at least one pick with a Q that
    // is a word too. The upper bound asks for at least one false answer.
    EXPECT_GT(trues, 150);
    EXPECT_LT(trues, static_cast<int>(asked.size()));
}

// Good words are answered in order on standard output and bad ones named in order on standard
// error; a bad one makes the status 2 without stopping the rest.
TEST(RulesToolWordList, LookupAnswersEveryGoodWordAndNamesEachBadOne) {
    const auto r = runTool({"lookup", "QI", "", "qzqzq", "a-b", "cat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "QI true\nQZQZQ false\nCAT true\n");
    EXPECT_EQ(r.err,
              "spectra-rules: bad WORD '': letters A..Z\n"
              "spectra-rules: bad WORD 'a-b': letters A..Z\n");
}

// What a word means, as the card shows it: a base word, an inflected form through its lemma, a
// word the definitions lack said plainly, a bad word named while the rest are answered.
TEST(RulesToolDefine, PrintsEachSenseAndSaysWhatItLacks) {
    const auto r = runTool({"define", "adieus", "BRIARROOT", "a-b", "ZZXQ"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "ADIEUS noun (ADIEU): a farewell remark\n"
              "BRIARROOT noun: hard woody root of the briar Erica arborea\n"
              "ZZXQ no definition\n");
    EXPECT_EQ(r.err, "spectra-rules: bad WORD 'a-b': letters A..Z\n");

    const auto played = runTool({"define", "PLAYED"});
    EXPECT_EQ(played.status, 0);
    // Three senses, one a line. Searching with rfind from position 0 matches only at the very
    // start, so an adjective sense must come first, while the verb sense may stand anywhere.
    EXPECT_EQ(std::count(played.out.begin(), played.out.end(), '\n'), 3) << played.out;
    EXPECT_EQ(played.out.rfind("PLAYED adjective: ", 0), 0u) << played.out;
    EXPECT_NE(played.out.find("PLAYED verb (PLAY): participate in games or sport\n"), std::string::npos)
        << played.out;

    test::TempDir dir;
    // The empty folder has no definitions file, which gives status 1, as a missing word list does,
    // and a message with the full path tried.
    const auto none = runTool({"define", "QI", "--resources", dir.str()});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.out.empty());
    EXPECT_NE(none.err.find(dir.str() + "/dictionary/definitions.txt"), std::string::npos) << none.err;
    EXPECT_EQ(runTool({"define"}).status, 2);
}

TEST(RulesToolWordList, HasWordAgreesWithABruteForce) {
    std::mt19937 rng(11);
    // Rare letters make "false" likely, common ones "true"; both must come out right.
    const std::string rare = "JQXZKVWYFBCMP", common = "AEIOUTNRS";
    // The fixed cases cover the edges: no letters, one letter, the same pair in both orders, and a
    // repeated Q.
    std::vector<std::string> cases{"", "A", "QZX", "QZXAT", "TO", "OT", "QQQQ", "XYZZYQ"};
    for (int i = 0; i < 14; ++i) {
        std::string letters;
        const int n = std::uniform_int_distribution<int>(1, 7)(rng);
        for (int k = 0; k < n; ++k) {
            // One draw in five takes a common letter, the other four a rare one.
            const std::string& pool = std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? common : rare;
            letters += pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
        }
        cases.push_back(letters);
    }
    int trues = 0;
    for (const std::string& letters : cases) {
        SCOPED_TRACE(letters);
        const auto r = runTool({"has-word", letters});
        ASSERT_EQ(r.status, 0) << r.err;
        const bool expected = brute().spellable(letters);
        trues += expected ? 1 : 0;
        EXPECT_EQ(r.out, expected ? "true\n" : "false\n");
    }
    // With 8 fixed and 14 drawn cases, between 4 and 18 of the 22 must be true, which keeps the
    // cases from becoming one-sided.
    EXPECT_GT(trues, 3);
    EXPECT_LT(trues, static_cast<int>(cases.size()) - 3);
}

TEST(RulesToolDeal, GivesAValidGameAndTheSeedFixesIt) {
    const auto a = runTool({"deal", "--seed", "42"});
    ASSERT_EQ(a.status, 0) << a.err;
    const auto record = parseGameRecord(json::parse(a.out, nullptr, false));
    ASSERT_TRUE(record.has_value()) << a.out;
    // 25 stacks of 5 make 125 tiles; counted by letter below, they must match the distribution
    // exactly.
    ASSERT_EQ(record->TileStacks.size(), 25u);
    std::array<int, 26> counts{};
    for (const TileStack& stack : record->TileStacks) {
        ASSERT_EQ(stack.size(), 5u);
        for (const BoardTile& t : stack) ++counts[static_cast<std::size_t>(t.character - 'A')];
    }
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_EQ(counts[static_cast<std::size_t>(c - 'A')], Constants::DistributionCount(c));
    EXPECT_EQ(siteStringOf(record->DropSiteTypes).size(), static_cast<std::size_t>(SITE_COUNT));
    // Nothing played yet; the deal is kept for the move log.
    ASSERT_TRUE(record->Public.Deal.has_value());
    EXPECT_EQ(*record->Public.Deal, record->TileStacks);
    // Comparing whole records against a fresh one with just Deal set catches any other field the
    // tool might have filled in, such as a day or a score.
    PublicRecord unplayed;
    unplayed.Deal = record->TileStacks;
    EXPECT_EQ(record->Public, unplayed);
    EXPECT_EQ(runTool({"deal", "--seed=42"}).out, a.out);
    EXPECT_NE(runTool({"deal", "--seed", "43"}).out, a.out);
}

TEST(RulesToolAutoplay, EveryGameEndsByTheRules) {
    const auto r = runTool({"autoplay", "--games", "3", "--seed", "100"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<json> games;
    for (std::string line; std::getline(lines, line);) games.push_back(json::parse(line, nullptr, false));
    // Three game lines and one summary, asserted before the fixed indexes below.
    ASSERT_EQ(games.size(), 4u);
    for (std::size_t g = 0; g < 3; ++g) {
        SCOPED_TRACE("game " + std::to_string(g + 1));
        const json& game = games[g];
        ASSERT_TRUE(game.is_object());
        // Each game takes the next seed, here 100, 101 and 102, which is what lets the second be
        // played again alone further down.
        EXPECT_EQ(game["seed"], 100 + static_cast<int>(g));
        EXPECT_TRUE(game["EndedByRules"].get<bool>());
        const std::string visible = game["Visible"];
        // A finished game either shows no letters or shows letters that spell nothing; the brute
        // force checks this apart from the tool's own EndedByRules.
        EXPECT_TRUE(visible.empty() || !brute().spellable(visible)) << visible;
        // The letters showing are among those left, so the number left may be larger but not
        // smaller.
        EXPECT_GE(game["LettersLeft"].get<int>(), static_cast<int>(visible.size()));
        EXPECT_GT(game["TotalWords"].get<int>(), 5);
        EXPECT_GT(game["TotalScore"].get<int>(), 0);
        ASSERT_TRUE(game["BestWord"].is_string());
        EXPECT_TRUE(brute().contains(game["BestWord"]));
    }
    const json& summary = games[3];
    EXPECT_EQ(summary["games"], 3);
    EXPECT_EQ(summary["endedByRules"], 3);
    // The same seed plays the same game on its own.
    const auto again = runTool({"autoplay", "--seed", "101"});
    // The game is the first line and the summary is cut off. Seed 101 was the second game of the
    // earlier run, so the game field is removed from both sides and everything else must match.
    json second = json::parse(again.out.substr(0, again.out.find('\n')), nullptr, false);
    json earlier = games[1];
    second.erase("game");
    earlier.erase("game");
    EXPECT_EQ(second, earlier);
}

TEST(RulesToolArguments, BadArgumentsExitTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the one-line message must mention
    };
    // Among the cases, 0005 has a digit past 4, 000 is one site short of four letters, and 29
    // February does not exist in 2026. An option that suits one command is refused by another, as
    // --games is by lookup.
    const std::vector<Case> cases{
        {{}, "COMMAND"},
        {{"frob"}, "frob"},
        {{"score", "GAZE"}, "COLOURS"},
        {{"score", "GA1E", "RRPR"}, "GA1E"},
        {{"score", "ABCDEFGHIJKL", "RRRRRRRRRRRR"}, "ABCDEFGHIJKL"},
        {{"score", "GAZE", "RRP"}, "RRP"},
        {{"score", "GAZE", "RRPX"}, "RRPX"},
        {{"score", "GAZE", "RRPR", "0005"}, "0005"},
        {{"score", "GAZE", "RRPR", "000"}, "000"},
        {{"score", "GAZE", "RRPR", "0000", "x"}, "'x'"},
        {{"lookup"}, "WORD"},
        {{"lookup", "a-b"}, "a-b"},
        {{"has-word"}, "LETTERS"},
        {{"has-word", "A1"}, "A1"},
        {{"deal", "--seed"}, "--seed"},
        {{"deal", "--seed", "x"}, "--seed"},
        {{"deal", "--seed", "-1"}, "--seed"},
        {{"autoplay", "--games", "0"}, "--games"},
        {{"lookup", "QI", "--games", "2"}, "--games"},
        {{"deal", "--bogus"}, "--bogus"},
        {{"deal", "--resources"}, "--resources"},
        {{"deal", "--daily", "2026-02-29"}, "2026-02-29"},
        {{"deal", "--daily"}, "--daily"},
        {{"deal", "--daily", "2026-12-24", "--seed", "4"}, "--seed"},
        {{"autoplay", "--daily", "2026-12-24"}, "--daily"},
        {{"replay"}, "FILE"},
        {{"hindsight", "a", "b"}, "'b'"},
        {{"stats"}, "DATA_DIR"},
        {{"stats", "a", "--today", "2027-13-01"}, "2027-13-01"},
        {{"deal", "--today", "2027-01-01"}, "--today"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const auto r = runTool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        // Exactly one newline means a single line of message, with no usage text after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

TEST(RulesToolArguments, AnUnreadableWordListExitsOneAndHelpExitsZero) {
    for (const std::string command : {"lookup", "has-word", "autoplay"}) {
        std::vector<std::string> args{command, "--resources", "/nonexistent/spectra"};
        // lookup and has-word need an argument after the command; without it they would stop at
        // status 2 and the word list would not be what failed. autoplay takes none.
        if (command != "autoplay") args.insert(args.begin() + 1, "QI");
        const auto r = runTool(args);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("/nonexistent/spectra/dictionary/en-us.txt"), std::string::npos) << r.err;
    }
    // The scorer needs no word list.
    EXPECT_EQ(runTool({"score", "CAT", "RBG", "--resources", "/nonexistent/spectra"}).status, 0);
    EXPECT_EQ(runTool({"lookup", "QI", "--resources", ASSETS}).out, "QI true\n");
    for (const std::string command : {"score", "lookup", "has-word", "deal", "autoplay"}) {
        const auto r = runTool({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage: spectra-rules"), std::string::npos);
        // The legend of the site digits belongs to the help whichever command asks for it.
        EXPECT_NE(r.out.find("4 triple word"), std::string::npos);
    }
    const auto version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("spectra-rules ") + SPECTRA_VERSION + "\n");
}

TEST(RulesToolArguments, ATemporaryFolderThatIsNotThereChangesNoAnswer) {
    test::TempDir dir;
    const auto dealt = runTool({"deal", "--daily", "2026-12-24"});
    ASSERT_EQ(dealt.status, 0) << dealt.err;
    dir.write("saved.json", dealt.out);
    const std::string saved = (dir / "saved.json").string();
    // The dealt record serves as the saved file, so replay and hindsight both run here on a game
    // with no words played.
    const std::vector<std::vector<std::string>> commands{
        {"lookup", "QI"}, {"has-word", "QI"}, {"deal", "--seed", "5"}, {"autoplay", "--seed", "2"},
        {"replay", saved}, {"hindsight", saved},
    };
    std::vector<testing::ToolResult> plain;
    // These answers are taken while the temporary folder is still in place, and the later runs
    // must match them.
    for (const auto& args : commands) plain.push_back(runTool(args));
    // Saved and put back, so that nothing after this test sees the change.
    const char* before = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate what getenv returned; from here on the
    // pointer is only tested for null.
    const std::string kept = before ? before : "";
    ::setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
    // The checks are EXPECTs because an ASSERT would return early and skip putting TMPDIR back.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto r = runTool(commands[i]);
        EXPECT_EQ(r.status, plain[i].status) << commands[i][0] << ": " << r.err;
        EXPECT_EQ(r.out, plain[i].out) << commands[i][0];
        // Two equal answers could also be two equal failures, so the plain run must have
        // succeeded.
        EXPECT_EQ(plain[i].status, 0) << commands[i][0] << ": " << plain[i].err;
    }
    // A variable that was not set is removed again; setting it to the empty kept would leave it
    // defined.
    if (before) {
        ::setenv("TMPDIR", kept.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

TEST(RulesToolArguments, AnAnswerThatCannotBeWrittenExitsFour) {
    // The device is particular to some systems, Linux among them; without it the test stops here
    // and not at a puzzling status below.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    test::TempDir dir;
    const std::string errors = (dir / "errors.txt").string();
    for (const std::string args : {"deal --seed 5", "lookup QI", "autoplay --games 3", "--help"}) {
        // /dev/full takes nothing: every write fails as on a full disk.
        const std::string command = std::string(SPECTRA_RULES) + " " + args + " >/dev/full 2>" + errors;
        // The shell splits args into words and empties errors.txt before each run, so the text
        // read below comes from this command alone.
        const int status = std::system(command.c_str());
        // WEXITSTATUS has a meaning only if the command ended by exiting, not by a signal, so this
        // must be asserted first.
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 4) << args;
        std::ifstream in(errors);
        std::stringstream said;
        said << in.rdbuf();
        // The whole text is compared, so the failure is reported once even when autoplay has
        // several lines to write.
        EXPECT_EQ(said.str(), "spectra-rules: cannot write the answer to standard output\n") << args;
    }
}

}  // namespace
}  // namespace spectra
