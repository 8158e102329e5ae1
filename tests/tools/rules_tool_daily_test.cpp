// The rules tool's commands for today's deal and for finished games: deal --daily, replay and
// hindsight, run as built on real files.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/game_record.h"
#include "core/move_log.h"
#include "run_tool.h"
#include "support/played_games.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;
using testing::runTool;
// Runs the built tool through runTool and checks exit status, standard output and standard error
// separately. The deal tests parse the printed record and compare it with what the core functions
// give for the same day or seed. The replay and hindsight tests play a game in-process, write it,
// or an altered copy, into a TempDir and hand the tool that path. Status 2 goes with bad arguments
// and 3 with a file that gives no usable game, while a game that fails verification still exits 0
// with the verdict in its JSON.
const auto lines = testing::jsonLines;

TEST(RulesToolDaily, TheDaysDealIsTheSameOnEveryRunAndAnotherDaysIsNot) {
    const auto a = runTool({"deal", "--daily", "2026-12-24"});
    ASSERT_EQ(a.status, 0) << a.err;
    // With exceptions off, malformed output becomes a discarded json value instead of a throw.
    const auto record = parseGameRecord(json::parse(a.out, nullptr, false));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->TileStacks, dailyStacks("2026-12-24"));
    EXPECT_EQ(siteStringOf(record->DropSiteTypes), dailySites("2026-12-24", 0));
    EXPECT_EQ(record->Public.Day, "2026-12-24");
    // A daily record carries its Day and leaves Deal empty, unlike a deal made with --seed, which
    // stores the deal itself.
    EXPECT_FALSE(record->Public.Deal);
    EXPECT_EQ(runTool({"deal", "--daily=2026-12-24"}).out, a.out);
    EXPECT_NE(runTool({"deal", "--daily", "2026-12-25"}).out, a.out);
}

TEST(RulesToolDaily, AChallengeCodeDealsItsIssuedDealAndTextThatIsNoCodeSaysWhy) {
    // The seed uses the top bit of its 64, so narrowing it on the way would show in Public.Seed
    // below.
    const std::uint64_t seed = 0x9e3779b97f4a7c15ull;
    const auto a = runTool({"deal", "--code", groupedChallengeCode(seed)});
    ASSERT_EQ(a.status, 0) << a.err;
    const auto record = parseGameRecord(json::parse(a.out, nullptr, false));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->TileStacks, seededStacks(seed));
    EXPECT_EQ(siteStringOf(record->DropSiteTypes), seededSites(seed, 0));
    EXPECT_EQ(record->Public.Seed, seed);
    EXPECT_FALSE(record->Public.Day);
    EXPECT_EQ(runTool({"deal", "--code=" + challengeCode(seed)}).out, a.out);

    std::string typo = challengeCode(seed);
    // The fourth character becomes 7, or 8 if it already is 7, so the text differs from the real
    // code by exactly one character.
    typo[3] = typo[3] == '7' ? '8' : '7';
    const struct {
        std::vector<std::string> args;
        std::string says;
    } bad[] = {
        {{"deal", "--code", typo}, "mistyped"},
        {{"deal", "--code", "ABC"}, "this one has 3"},
        {{"deal", "--code", "7K3M-9QXA-2BHD-T<"}, "'<' is neither"},
        {{"deal", "--code", std::string(300, 'Z')}, "far longer"},
        {{"deal", "--code"}, "needs a value"},
        {{"deal", "--code", challengeCode(seed), "--daily", "2026-12-24"}, "exclude each other"},
        {{"replay", "x.json", "--code", challengeCode(seed)}, "does not apply to replay"},
    };
    for (const auto& c : bad) {
        const auto r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(RulesToolDaily, ReplayVerifiesARealGameAndNamesWhatIsWrongWithAForgedOne) {
    test::TempDir dir;
    PublicRecord game = test::playedGame(3, std::string("2026-12-24"));
    dir.write("game.json", toJson(game).dump());
    // A row of the local table, as the high-score list keeps it.
    dir.write("row.json", json{{"Rank", 1}, {"Name", "Ada"}, {"Data", toJson(game)}}.dump());
    // A saved game whose board is that of one word more than it holds.
    GameRecord saved;
    // The copy is taken before a pattern in game is altered below, so unfinished.json carries none
    // of that forgery.
    saved.Public = game;
    // The board is worked out from all the words and the last word is dropped afterwards; in the
    // other order board and words would agree and there would be nothing to report.
    saved.TileStacks = walkMoveLog(game).board;
    saved.DropSiteTypes.assign(SITE_COUNT, SiteType::Normal);
    saved.Public.Words.pop_back();
    dir.write("unfinished.json", toJson(saved).dump());
    // The first colour of the second pattern changes whatever it was: R becomes Y, anything else
    // becomes R. The tool counts from one, so Words[1] is its word 2.
    game.Words[1].Pattern[0] = game.Words[1].Pattern[0] == 'R' ? 'Y' : 'R';
    dir.write("forged.json", toJson(game).dump());

    for (const char* file : {"game.json", "row.json"}) {
        const auto r = runTool({"replay", (dir / file).string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"verified\": true}\n") << file;
    }
    const auto forged = runTool({"replay", (dir / "forged.json").string()});
    ASSERT_EQ(forged.status, 0) << forged.err;
    const json verdict = json::parse(forged.out, nullptr, false);
    EXPECT_EQ(verdict["verified"], false);
    EXPECT_NE(verdict["reason"].get<std::string>().find("word 2"), std::string::npos) << forged.out;
    const json unfinished = json::parse(runTool({"replay", (dir / "unfinished.json").string()}).out, nullptr, false);
    EXPECT_EQ(unfinished["reason"], "the board is not what the words leave of the deal");

    dir.write("nonsense.json", "[1, 2]");
    // A real game padded past the size any game file has.
    json padded = toJson(test::playedGame(3, std::string("2026-12-24")));
    // The padding alone is 5,242,880 bytes, over the 4 MB limit, while the JSON stays well formed.
    padded["Padding"] = std::string(5 * 1024 * 1024, ' ');
    dir.write("huge.json", padded.dump());
    const struct {
        std::string file, says;
    } unreadable[] = {
        {(dir / "nonsense.json").string(), "holds no game record"},
        {(dir / "missing.json").string(), "cannot read"},
        {(dir / "huge.json").string(), "is larger than 4 MB"},
    };
    for (const auto& c : unreadable) {
        const auto r = runTool({"replay", c.file});
        EXPECT_EQ(r.status, 3) << c.file;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(RulesToolDaily, HindsightPrintsATurnALineAndASummary) {
    test::TempDir dir;
    const PublicRecord game = test::playedGame(4, std::string("2027-01-02"));
    dir.write("game.json", toJson(game).dump());
    const auto r = runTool({"hindsight", (dir / "game.json").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    // One line per word plus the summary, asserted first because the loop indexes out by word.
    ASSERT_EQ(out.size(), game.Words.size() + 1);
    std::int64_t best = 0;
    for (std::size_t i = 0; i < game.Words.size(); ++i) {
        EXPECT_EQ(out[i]["turn"], i + 1);
        EXPECT_EQ(out[i]["word"], game.Words[i].Word);
        EXPECT_EQ(out[i]["value"], game.Words[i].Value);
        // The computer player played it, so its best is what was played.
        EXPECT_EQ(out[i]["bestValue"], game.Words[i].Value);
        EXPECT_TRUE(out[i]["bestWord"].is_string());
        best += out[i]["bestValue"].get<std::int64_t>();
    }
    const json& summary = out.back();
    EXPECT_EQ(summary["totalScore"], game.TotalScore);
    EXPECT_EQ(summary["bestTotal"], best);
    EXPECT_EQ(summary["share"], 1.0);
    // The computer's own game on the same deal is the game it played.
    EXPECT_EQ(summary["computerScore"], game.TotalScore);

    PublicRecord old = game;
    old.Day.reset();
    // Clearing the day and each word's stacks and sites leaves a record with words and scores but
    // nothing to rebuild the turns from.
    for (WordRecord& w : old.Words) w.Stacks.reset(), w.Sites.reset();
    dir.write("old.json", toJson(old).dump());
    const auto none = runTool({"hindsight", (dir / "old.json").string()});
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.err.find("no move log"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace spectra
