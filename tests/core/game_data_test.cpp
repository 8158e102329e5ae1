// The running game: dealing, the site-type drawing, and the save file.
#include "core/game_data.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

#include "core/constants.h"
#include "core/json_document.h"
#include "game_data_fixture.h"
#include "malformed_documents.h"

namespace spectra {
namespace {

using nlohmann::json;

// Plays back the reals it is given, so that each threshold of the drawing can be hit exactly.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<double> reals) : reals_(std::move(reals)) {}
    // Counts the call but keeps the script, so the reseeding done by the drawing does not disturb
    // the planned reals.
    void seed(std::uint32_t) override { ++seeds; }
    double real() override {
        // Once the script runs out each draw is 0.0, which gives a normal site, so a case needs to
        // list only the draws that matter.
        const double r = reals_.empty() ? 0.0 : reals_.front();
        if (!reals_.empty()) reals_.pop_front();
        return r;
    }
    int whole(int) override { return 1; }
    int seeds = 0;

  private:
    std::deque<double> reals_;
};

struct GameDataTest : test::GameDataFixture {};

// Checks a fresh deal as a whole: 25 stacks of five make 125 tiles, whose letters must match the
// distribution exactly and whose colours must all be known. A failed ASSERT leaves only this
// helper, not the test that called it.
void expectValidDeal(const GameData& g) {
    ASSERT_EQ(g.Data.TileStacks.size(), 25u);
    std::map<char, int> counts;
    for (const auto& stack : g.Data.TileStacks) {
        ASSERT_EQ(stack.size(), 5u);
        for (const auto& tile : stack) {
            ++counts[tile.character];
            EXPECT_NE(std::find(TILE_COLORS.begin(), TILE_COLORS.end(), tile.color), TILE_COLORS.end());
        }
    }
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(counts[c], Constants::DistributionCount(c)) << c;
    // The loop above has made an entry for every letter, even one with no tiles, so a 27th entry
    // could only be a character outside A to Z.
    EXPECT_EQ(counts.size(), 26u);
    ASSERT_EQ(g.Data.DropSiteTypes.size(), 11u);
    ASSERT_EQ(g.SiteString.size(), 11u);
    // SiteString and DropSiteTypes hold the same drawing in two forms and must agree site by site.
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(siteFromDigit(g.SiteString[i]), g.Data.DropSiteTypes[i]);
    }
}

TEST_F(GameDataTest, StartsEmpty) {
    EXPECT_TRUE(game.Data.TileStacks.empty());
    EXPECT_TRUE(game.Data.DropSiteTypes.empty());
    EXPECT_EQ(game.Data.Public, PublicRecord{});
    EXPECT_TRUE(game.Word.empty());
    EXPECT_EQ(game.WordLength, 0);
    EXPECT_EQ(game.SiteString, "");
}

TEST_F(GameDataTest, DealHoldsTheLetterSetAndTheClockSecondFixesIt) {
    std::set<std::string> boards;
    for (int second = 0; second < 40; ++second) {
        clock.set(1700000000 + second);
        GameData g(files, clock, random);
        g.NewGame();
        expectValidDeal(g);
        boards.insert(toJson(g.Data).dump());
        // Seeded from the clock in whole seconds: the same second deals the same game.
        GameData again(files, clock, random);
        // Both games share one random source, which the first deal has already advanced. They can
        // be equal only because NewGame seeds it again from the clock.
        again.NewGame();
        EXPECT_EQ(again.Data, g.Data);
    }
    // Forty different seconds must give forty different games; a seed that ignored the clock would
    // leave a single entry in the set.
    EXPECT_EQ(boards.size(), 40u);
}

TEST_F(GameDataTest, ColoursAreDrawnIndependentlyOfLetters) {
    std::map<std::string_view, int> colours;
    for (int second = 0; second < 40; ++second) {
        clock.set(second);
        GameData g(files, clock, random);
        g.NewGame();
        for (const auto& stack : g.Data.TileStacks)
            for (const auto& tile : stack) ++colours[colorName(tile.color)];
    }
    // The map holds only colours that were drawn, so this fails if one of the five never turns up,
    // which the loop below would not notice.
    ASSERT_EQ(colours.size(), 5u);
    for (const auto& [name, n] : colours) EXPECT_NEAR(n, 1000, 150) << name;  // 5000 tiles, 1/5 each
}

TEST_F(GameDataTest, SiteDrawingNeverExceedsTheBonusLimits) {
    std::map<char, int> firstSite;
    // Each second is another seed, so this covers 20000 separate drawings. One game is reused, and
    // its string must be replaced each time, not added to, to stay at 11 digits.
    for (int second = 0; second < 20000; ++second) {
        clock.set(second);
        game.RandomizeDropSiteTypes();
        const std::string& s = game.SiteString;
        ASSERT_EQ(s.size(), 11u);
        int bonuses = 0, wordBonuses = 0;
        for (char c : s) {
            ASSERT_TRUE(c >= '0' && c <= '4');
            // Digits 1 to 4 are bonuses and 3 and 4 are the word bonuses among them. A word bonus
            // therefore counts towards both limits.
            bonuses += c != '0';
            wordBonuses += c == '3' || c == '4';
        }
        ASSERT_LE(bonuses, 2) << s;
        ASSERT_LE(wordBonuses, 1) << s;
        ++firstSite[s[0]];
    }
    // The first site is drawn before any limit applies.
    EXPECT_NEAR(firstSite['0'] / 20000.0, 0.80, 0.015);
    // The shares are the widths of the bands that the next test probes: 0.8 to 0.9 gives 0.10, up
    // to 0.95 gives 0.05, up to 0.99 gives 0.04, and the rest is 0.01.
    EXPECT_NEAR(firstSite['1'] / 20000.0, 0.10, 0.01);
    EXPECT_NEAR(firstSite['2'] / 20000.0, 0.05, 0.008);
    EXPECT_NEAR(firstSite['3'] / 20000.0, 0.04, 0.008);
    EXPECT_NEAR(firstSite['4'] / 20000.0, 0.01, 0.004);
}

TEST_F(GameDataTest, SiteDrawingThresholds) {
    struct Case {
        std::deque<double> reals;
        std::string digits;
    };
    // Each band includes its upper edge: up to 0.8 is 0, up to 0.9 is 1, up to 0.95 is 2, up to
    // 0.99 is 3, and above that 4. A refused draw becomes a normal site and is not drawn again: in
    // the fourth case 0.995 gives 4, 0.96 is refused to 0, 0.0 gives 0 and 0.85 gives 1, hence
    // 4001.
    const std::vector<Case> cases{
        {{0.8, 0.80001, 0.9, 0.9001}, "01100000000"},  // 0.8 is normal, 0.9 double, third bonus refused
        {{0.95, 0.95001}, "23000000000"},              // 0.95 triple letter, above it a word bonus
        {{0.99, 0.995, 0.92}, "30200000000"},          // one word bonus only; then a letter bonus
        {{0.995, 0.96, 0.0, 0.85}, "40010000000"},     // a refused word bonus costs no bonus count
        {{0.85, 0.85, 0.999, 0.85}, "11000000000"},
        {{}, "00000000000"},
    };
    for (const auto& c : cases) {
        ScriptedRandom scripted(c.reals);
        GameData g(files, clock, scripted);
        g.RandomizeDropSiteTypes();
        EXPECT_EQ(g.SiteString, c.digits);
        // One seeding for the whole drawing, not one for each site.
        EXPECT_EQ(scripted.seeds, 1);
        EXPECT_EQ(siteStringOf(g.Data.DropSiteTypes), c.digits);
    }
}

TEST_F(GameDataTest, SaveLoadDeleteRoundTrip) {
    game.NewGame();
    auto& pub = game.Data.Public;
    // Words made by hand, as in a game from before the move log.
    pub.Deal.reset();
    // BestWord is left out of the document while no word has been made, rather than written as
    // null.
    EXPECT_FALSE(toJson(game.Data)["Public"]["Statistics"].contains("BestWord"));
    pub.TotalGameTime = 185162.43;
    pub.TotalScore = 242;
    // The counters set below agree with this one word: four characters, three R and one P in the
    // pattern, and a score of 242.
    const WordRecord gaze{"GAZE", "RRPR", 242, "0010", 168794.761};
    pub.Words.push_back(gaze);
    pub.Statistics.BestWord = gaze;
    pub.Statistics.TotalWords = 1;
    pub.Statistics.TotalCharacters = 4;
    pub.Statistics.TotalAlternating = 1;
    pub.Statistics.TotalRed = 3;
    pub.Statistics.TotalPurple = 1;
    // The index is the word length, so entry 4 is saved under the name Total4LetterWords.
    pub.Statistics.TotalLetterWords[4] = 1;
    // An emptied stack and a shortened one: the empty one must be saved as an empty list in its
    // own place, or the later stacks would move up.
    game.Data.TileStacks[3].clear();
    game.Data.TileStacks[7].erase(game.Data.TileStacks[7].begin());
    EXPECT_TRUE(game.Save());
    EXPECT_TRUE(files.FileExists("gameData.json"));

    const auto doc = files.LoadFile("gameData.json", true);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["TileStacks"][3], json::array());
    EXPECT_EQ((*doc)["TileStacks"].size(), 25u);
    EXPECT_EQ((*doc)["Public"]["Statistics"]["BestWord"]["Word"], "GAZE");
    EXPECT_EQ((*doc)["Public"]["Statistics"]["Total4LetterWords"], 1);
    EXPECT_EQ((*doc)["Public"]["TotalGameTime"].get<double>(), 185162.43);
    // These belong to the running game only and must not reach the file. SiteString is worked out
    // again on loading.
    for (const char* unsaved : {"Word", "WordLength", "Display", "SiteString"})
        EXPECT_FALSE(doc->contains(unsaved));

    GameData loaded(files, clock, random);
    // The second game gets a word in progress before loading, to show below that Load leaves Word
    // and WordLength alone.
    loaded.Word.push_back(WordTile{TileColor::Red, 'A', 1, 1, '0'});
    loaded.WordLength = 1;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Data, game.Data);
    EXPECT_EQ(loaded.SiteString, game.SiteString);
    EXPECT_TRUE(loaded.Data.TileStacks[3].empty());
    EXPECT_EQ(loaded.Data.TileStacks[7].size(), 4u);
    EXPECT_EQ(loaded.WordLength, 1);  // the word is not the save file's
    EXPECT_EQ(loaded.Word.size(), 1u);

    loaded.RemoveSave();
    EXPECT_FALSE(files.FileExists("gameData.json"));
    // Removing a save that is already gone must do no harm. The Load after it then has no file to
    // read, and has to fail without touching Data.
    loaded.RemoveSave();
    const GameRecord before = loaded.Data;
    EXPECT_FALSE(loaded.Load());
    EXPECT_EQ(loaded.Data, before);
}

// Builds the smallest plain save the reader accepts: 24 stacks of five blue E tiles, an empty last
// stack, and every counter present at zero. Other tests change a copy of it, so it has to stay
// valid.
json handWrittenSave() {
    json stacks = json::array();
    for (int i = 0; i < 25; ++i) {
        json stack = json::array();
        for (int k = 0; k < (i == 24 ? 0 : 5); ++k) stack.push_back({{"color", "blue"}, {"character", "E"}});
        stacks.push_back(stack);
    }
    json stats = {{"TotalWords", 0},       {"TotalCharacters", 0}, {"TotalMatching", 0},
                  {"TotalAlternating", 0}, {"TotalTwoPlusTwo", 0}, {"TotalUnique", 0},
                  {"TotalRed", 0},         {"TotalBlue", 0},       {"TotalGreen", 0},
                  {"TotalYellow", 0},      {"TotalPurple", 0}};
    // Word lengths run from 2 to 11, giving Total2LetterWords to Total11LetterWords. Leaving one
    // out makes the document unreadable, as a case further down checks.
    for (int n = 2; n <= 11; ++n) stats["Total" + std::to_string(n) + "LetterWords"] = 0;
    return {{"TileStacks", stacks},
            {"DropSiteTypes",
             {"normal", "doubleLetter", "normal", "normal", "tripleWord", "normal", "normal", "normal",
              "normal", "normal", "normal"}},
            {"Public",
             {{"TotalGameTime", 0}, {"TotalScore", 0}, {"Words", json::array()}, {"Statistics", stats}}}};
}

TEST_F(GameDataTest, LoadRebuildsSiteString) {
    docs.write("gameData.json", handWrittenSave().dump(2));
    ASSERT_TRUE(game.Load());
    // The file holds only the site names. doubleLetter at index 1 becomes digit 1 and tripleWord
    // at index 4 becomes digit 4, with 0 for the normal ones.
    EXPECT_EQ(game.SiteString, "01004000000");
    EXPECT_EQ(game.Data.TileStacks.size(), 25u);
    EXPECT_TRUE(game.Data.TileStacks[24].empty());
    EXPECT_EQ(game.Data.TileStacks[0][0], (BoardTile{TileColor::Blue, 'E'}));
}

// Each of these decodes, but no game could have saved it: Load must change nothing.
TEST_F(GameDataTest, DocumentsNoGameCouldHaveSavedChangeNothing) {
    const json good = handWrittenSave();
    const json word = {{"Word", "GAZE"},
                       {"Pattern", "RRPR"},
                       {"Value", 242},
                       {"TileModifiers", "0000"},
                       {"GameTimeWhenCreated", 1.5}};
    // Applies one change to a fresh copy of the good save, so each case is wrong in a single way
    // and its label names the cause of the refusal.
    auto with = [&](auto change) {
        json d = good;
        change(d);
        return d;
    };
    const std::vector<std::pair<std::string, json>> cases{
        {"24 stacks", with([](json& d) { d["TileStacks"].erase(0); })},
        {"26 stacks", with([](json& d) { d["TileStacks"].push_back(json::array()); })},
        {"six tiles", with([](json& d) {
             d["TileStacks"][0].push_back({{"color", "red"}, {"character", "A"}});
         })},
        {"orange", with([](json& d) { d["TileStacks"][2][1]["color"] = "orange"; })},
        {"none colour", with([](json& d) { d["TileStacks"][2][1]["color"] = "none"; })},
        {"lower-case letter", with([](json& d) { d["TileStacks"][2][1]["character"] = "e"; })},
        {"two letters", with([](json& d) { d["TileStacks"][2][1]["character"] = "EE"; })},
        {"letter as number", with([](json& d) { d["TileStacks"][2][1]["character"] = 5; })},
        {"tile without colour", with([](json& d) { d["TileStacks"][2][1].erase("color"); })},
        {"tile not an object", with([](json& d) { d["TileStacks"][2][1] = "E"; })},
        {"stack not a list", with([](json& d) { d["TileStacks"][2] = json::object(); })},
        {"ten sites", with([](json& d) { d["DropSiteTypes"].erase(0); })},
        {"unknown site", with([](json& d) { d["DropSiteTypes"][3] = "quadWord"; })},
        {"site digit", with([](json& d) { d["DropSiteTypes"][3] = 0; })},
        {"no Public", with([](json& d) { d.erase("Public"); })},
        {"score as text", with([](json& d) { d["Public"]["TotalScore"] = "12"; })},
        {"negative score", with([](json& d) { d["Public"]["TotalScore"] = -1; })},
        {"fractional score", with([](json& d) { d["Public"]["TotalScore"] = 1.5; })},
        {"huge score", with([](json& d) { d["Public"]["TotalScore"] = 1e300; })},
        {"time as text", with([](json& d) { d["Public"]["TotalGameTime"] = "0"; })},
        {"Words not a list", with([](json& d) { d["Public"]["Words"] = json::object(); })},
        {"missing counter", with([](json& d) { d["Public"]["Statistics"].erase("TotalRed"); })},
        {"missing length counter",
         with([](json& d) { d["Public"]["Statistics"].erase("Total11LetterWords"); })},
        {"counter too big", with([](json& d) { d["Public"]["Statistics"]["TotalRed"] = 4294967296LL; })},
        {"word without Pattern", with([&](json& d) {
             json w = word;
             w.erase("Pattern");
             d["Public"]["Words"].push_back(w);
         })},
        {"pattern of wrong length", with([&](json& d) {
             json w = word;
             // Three pattern letters for a four-letter word; the two lengths must match.
             w["Pattern"] = "RRP";
             d["Public"]["Words"].push_back(w);
         })},
        {"site digit 5", with([&](json& d) {
             json w = word;
             // The length is still four, so only the digit 5 is wrong: site digits end at 4.
             w["TileModifiers"] = "0500";
             d["Public"]["Words"].push_back(w);
         })},
        {"bad BestWord", with([&](json& d) { d["Public"]["Statistics"]["BestWord"] = "GAZE"; })},
        {"version as number", with([&](json& d) { d["Public"]["ApplicationVersion"] = 1; })},
        {"not an object", json::array()},
    };
    // A dealt game gives Load something to spoil. With an empty record, a Load that cleared the
    // data before failing would go unnoticed.
    game.NewGame();
    const GameRecord before = game.Data;
    const std::string digits = game.SiteString;
    for (const auto& [label, doc] : cases) {
        docs.write("gameData.json", doc.dump());
        EXPECT_FALSE(game.Load()) << label;
        EXPECT_EQ(game.Data, before) << label;
        EXPECT_EQ(game.SiteString, digits) << label;
    }
    // The same document with a word, its best word and a version does load.
    json ok = good;
    ok["Public"]["Words"].push_back(word);
    ok["Public"]["Statistics"]["BestWord"] = word;
    ok["Public"]["ApplicationVersion"] = "0.1.0";
    docs.write("gameData.json", ok.dump());
    EXPECT_TRUE(game.Load());
    EXPECT_EQ(game.Data.Public.Words.size(), 1u);
    EXPECT_EQ(game.Data.Public.ApplicationVersion, "0.1.0");
}

// Each is kept aside, so the save of the game dealt instead does not write over it.
TEST_F(GameDataTest, UnreadableFilesChangeNothingAndAreKeptAside) {
    game.NewGame();
    const GameRecord before = game.Data;
    int kept = 0;
    for (const auto& [label, text] : testing::malformedDocuments()) {
        docs.write("gameData.json", text);
        EXPECT_FALSE(game.Load()) << label;
        EXPECT_EQ(game.Data, before) << label;
        // A failed Load has moved the file away, which frees the name for the next save.
        EXPECT_FALSE(files.FileExists(GameData::SaveFileName)) << label;
        ++kept;
        // The first file set aside gets the plain stem and later ones a number from 2 up, so the
        // second is the stem followed by .2.json. An earlier one is never overwritten, and each
        // keeps its text byte for byte.
        const std::string aside =
            std::string(GameData::SetAsideStem) + (kept == 1 ? "" : "." + std::to_string(kept)) + ".json";
        EXPECT_EQ(docs.read(aside), text) << label;
    }
}

// Removes nulls, which the reader takes for absent members.
json withoutNulls(const json& v) {
    if (v.is_object()) {
        json out = json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!it->is_null()) out[it.key()] = withoutNulls(*it);
        return out;
    }
    // Nulls inside a list are kept, because dropping one would shift the elements after it and
    // hide a difference.
    if (v.is_array()) {
        json out = json::array();
        for (const auto& e : v) out.push_back(withoutNulls(e));
        return out;
    }
    return v;
}

// Every node of a full save replaced by every odd value, or removed: the reader either refuses the
// document or reads back exactly what it holds, never a silently patched record.
TEST(GameRecord, EveryFieldOfTheWrongTypeIsRefusedNotPatched) {
    json full = handWrittenSave();
    const json word = {{"Word", "AB"},
                       {"Pattern", "RG"},
                       {"Value", 7},
                       {"TileModifiers", "01"},
                       {"GameTimeWhenCreated", 2.25}};
    full["Public"]["Words"].push_back(word);
    full["Public"]["Statistics"]["BestWord"] = word;
    full["Public"]["ApplicationVersion"] = "1";
    // Keep the document small: one stack of five, the rest empty.
    for (std::size_t i = 1; i < 25; ++i) full["TileStacks"][i] = json::array();

    std::vector<json::json_pointer> pointers;
    // flatten gives one pointer for each leaf, with an empty list counting as a leaf. Climbing
    // from each leaf through its parents adds the objects and lists above it; the climb stops
    // before the root, which is not replaced.
    const json flat = full.flatten();
    std::set<std::string> seen;
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        for (json::json_pointer p(it.key()); !p.empty(); p = p.parent_pointer())
            if (seen.insert(p.to_string()).second) pointers.push_back(p);
    }
    int refused = 0, accepted = 0;
    for (const auto& p : pointers) {
        std::vector<json> replacements;
        for (const auto& odd : testing::oddValues()) {
            // Parsing without exceptions marks bad text as discarded, and such values are skipped
            // because they cannot be put into a document.
            json v = json::parse(odd, nullptr, false);
            if (!v.is_discarded()) replacements.push_back(v);
        }
        for (json replacement : replacements) {
            json d = full;
            d[p] = replacement;
            const auto r = parseGameRecord(d);
            if (!r) {
                ++refused;
                continue;
            }
            ++accepted;
            // An accepted document must be written back with the same content. Nulls are taken out
            // of the expected side because a null optional member reads as absent and is then not
            // written.
            EXPECT_EQ(toJson(*r), withoutNulls(d)) << p.to_string() << " = " << replacement.dump();
        }
        json removed = full;
        // An object member is erased by its name and a list element by its position, which is the
        // last part of the pointer turned into a number.
        removed[p.parent_pointer()].erase(removed[p.parent_pointer()].is_object()
                                              ? removed[p.parent_pointer()].find(p.back())
                                              : removed[p.parent_pointer()].begin() + std::stoi(p.back()));
        // Removal need not be refused, since optional members such as ApplicationVersion may be
        // missing. If the document is accepted, it must still match what is left.
        if (const auto r = parseGameRecord(removed)) {
            EXPECT_EQ(toJson(*r), withoutNulls(removed)) << p.to_string();
        }
    }
    // These floors keep the test from passing on nothing, as it would if the list of nodes or of
    // odd values came out empty.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 10);
}

}  // namespace
}  // namespace spectra
