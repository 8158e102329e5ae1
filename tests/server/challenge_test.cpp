// Challenges on a real server: an issued deal played from its code by other devices ranks on the
// deal's own list (each device's first replayed game, no copies) and on no other list; the game's
// JSON and the page read the list, and every text that is no code, or no issued deal's, says so.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "core/challenge_code.h"
#include "core/auto_player.h"
#include "core/game_data.h"
#include "core/game_record.h"
#include "core/turn_logic.h"
#include "support/temp_dir.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The computer player on an issued deal, as another player would play it: variant v > 0 lays a
// first word that leaves the v-th tile of the best one alone, so that each plays a game of its own.
PublicRecord otherPlay(std::uint64_t deal, std::size_t variant) {
    const spectra::test::TempDir dir;
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    ManualClock clock{1};
    MersenneRandom random;
    GameData game{files, clock, random};
    PatternEngine patterns;
    TurnLogic turn{game, wordList(), patterns};
    game.NewIssuedGame(deal);
    turn.startTurn();
    bool first = true;
    while (!turn.gameEnded()) {
        const AutoPlayer& player = spectra::test::computerPlayer();
        auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
        if (move && first && variant > 0) {
            std::vector<TileStack> without = game.Data.TileStacks;
            without[static_cast<std::size_t>(move->stacks.at(variant - 1) - 1)].clear();
            move = player.FindBestMove(without, game.SiteString);
        }
        if (!move) break;
        first = false;
        game.Data.Public.TotalGameTime += 5000;
        if (!AutoPlayer::PlayMove(turn, *move)) break;
    }
    PublicRecord result = game.Data.Public;
    result.TotalGameTime += 1000.5;
    result.ApplicationVersion = "0.1.0";
    return result;
}

class Challenge : public ServerTest {
  protected:
    // A deal of a known seed recorded as issued to the device, so that the plays below are the
    // same on every run (the service's own seeds are random).
    std::uint64_t issuedDeal(const std::string& device, std::uint64_t seed) {
        ConnectionPool pool(database_->url(), 1);
        LeaderboardStore store(pool);
        EXPECT_TRUE(store.recordDeal(seedText(seed), device, 0, static_cast<std::int64_t>(std::time(nullptr))));
        return seed;
    }
    json send(const std::string& device, const std::string& name, const PublicRecord& game) {
        const auto res = submit(submissionBody(device, name, toJson(game)));
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no reply");
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    json challenge(const std::string& code, int status = 200) {
        const auto res = get("/services/leaderboard/getchallenge?code=" + code);
        EXPECT_TRUE(res && res->status == status) << code << ": " << (res ? res->body : "no reply");
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    static std::vector<std::pair<std::string, std::int64_t>> rows(const json& list) {
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const json& r : list["Ranks"]) out.emplace_back(r["Name"].get<std::string>(), r["Score"].get<std::int64_t>());
        return out;
    }
};

TEST_P(Challenge, FriendsOfADealRankOnItsListAloneEachDevicesFirstGameAndNoCopies) {
    startServer();
    const std::string alice = newDevice(), bob = newDevice(), carol = newDevice(), dave = newDevice();
    const std::uint64_t seed = issuedDeal(alice, 0x29c0ffee29c0fff2ull);
    const std::string code = challengeCode(seed);

    const PublicRecord own = playedGame(1, std::nullopt, seed);
    const json first = send(alice, "Alice", own);
    EXPECT_EQ(first["Ranked"], true) << first.dump();
    EXPECT_EQ(first["Challenge"], code);
    EXPECT_EQ(first["ChallengeRank"], 1);
    EXPECT_EQ(first["ChallengePlayers"], 1);

    // Bob and Carol open the code: the same deal, their own play.
    const PublicRecord bobs = otherPlay(seed, 1);
    const PublicRecord carols = otherPlay(seed, 2);
    const PublicRecord bobsLater = otherPlay(seed, 3);
    const PublicRecord alicesLater = otherPlay(seed, 4);
    // Four plays of their own (a later game that scored the same would show nothing).
    const std::set<std::int64_t> scores{own.TotalScore, bobs.TotalScore, carols.TotalScore, bobsLater.TotalScore,
                                        alicesLater.TotalScore};
    ASSERT_EQ(scores.size(), 5u);
    const json bobReply = send(bob, "Bob", bobs);
    EXPECT_EQ(bobReply["Verified"], true);
    EXPECT_EQ(bobReply["Ranked"], false);
    EXPECT_NE(bobReply["RankReason"].get<std::string>().find("challenge's list only"), std::string::npos);
    EXPECT_EQ(bobReply["Challenge"], code);
    EXPECT_EQ(bobReply["ChallengePlayers"], 2);
    EXPECT_EQ(bobReply["ChallengeRank"], bobs.TotalScore > own.TotalScore ? 1 : 2);
    const json carolReply = send(carol, "Carol", carols);
    EXPECT_EQ(carolReply["ChallengePlayers"], 3);

    std::vector<std::pair<std::string, std::int64_t>> expected{
        {"Alice", own.TotalScore}, {"Bob", bobs.TotalScore}, {"Carol", carols.TotalScore}};
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const auto placeOf = [&expected](const std::string& name) {
        int place = 1;
        while (expected[place - 1].first != name) ++place;
        return place;
    };
    EXPECT_EQ(carolReply["ChallengeRank"], placeOf("Carol"));

    // A later game of the deal, from a device that knows it now: its first game stays its row.
    for (const auto& [device, name, game] : {std::tuple{bob, "Bob", bobsLater}, std::tuple{alice, "Alice", alicesLater}}) {
        const json later = send(device, name, game);
        EXPECT_EQ(later["Ranked"], false) << name;
        EXPECT_EQ(later["ChallengeRank"], placeOf(name)) << later.dump();
        EXPECT_EQ(later["ChallengePlayers"], 3);
    }
    // Dave sends a copy of Alice's play: not his, on no list.
    const json copy = send(dave, "Dave", own);
    EXPECT_EQ(copy["Ranked"], false);
    EXPECT_FALSE(copy.contains("Challenge")) << copy.dump();

    const json list = challenge(code);
    EXPECT_EQ(list["Challenge"], code);
    EXPECT_EQ(list["Players"], 3);
    EXPECT_EQ(rows(list), expected) << list.dump();
    // Typed as a player might: grouped, in lower case.
    std::string typed = groupedChallengeCode(seed);
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(rows(challenge(typed)), expected);

    // The challenge is no way into the other lists: only Alice's game of her own deal is there.
    for (const char* category : {"Daily", "Weekly", "AllTime"}) {
        const auto names = rows(top(category));
        ASSERT_EQ(names.size(), 1u) << category;
        EXPECT_EQ(names[0], std::make_pair(std::string("Alice"), own.TotalScore)) << category;
    }

    // A fresh deal nobody has sent yet is a challenge with an empty list.
    const std::string fresh = challengeCode(newDeal(dave));
    EXPECT_EQ(challenge(fresh)["Ranks"].size(), 0u);
    EXPECT_EQ(challenge(fresh)["Players"], 0);
}

TEST_P(Challenge, ThePageShowsTheListAndTheWayToPlayItAndTextThatIsNoCodeIsNamed) {
    const fs::path web = database_->dir() / "web";
    fs::create_directories(web);
    std::ofstream(web / "index.html") << "<!DOCTYPE html><title>game</title>";
    startServer({"--web", web.string()});
    const std::string alice = newDevice(), bob = newDevice();
    const std::uint64_t seed = newDeal(alice);
    const std::string code = challengeCode(seed);
    send(alice, "<b>Alice</b>", playedGame(1, std::nullopt, seed));
    send(bob, "Bob & co", otherPlay(seed, 1));

    for (const std::string& path : {"/challenge/" + code, "/challenge/" + groupedChallengeCode(seed)}) {
        const auto page = get(path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(page->body.find(groupedChallengeCode(seed) + "</span></h1>"), std::string::npos);
        EXPECT_NE(page->body.find("2 players so far"), std::string::npos);
        EXPECT_NE(page->body.find("<a href=\"/play/?deal=" + code + "\">Play this deal in the browser</a>"),
                  std::string::npos);
        EXPECT_NE(page->body.find("&lt;b&gt;Alice&lt;/b&gt;"), std::string::npos);
        EXPECT_NE(page->body.find("Bob &amp; co"), std::string::npos);
        EXPECT_EQ(page->body.find("<b>Alice"), std::string::npos);
    }
    // The link opens the browser game, which reads the code itself.
    const auto play = get("/play/?deal=" + code);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->status, 200);

    std::string typo = code;
    typo[5] = typo[5] == 'A' ? 'B' : 'A';
    const std::string unknown = challengeCode(seed ^ 1);
    const struct {
        std::string code;
        int status;
        std::string says;
    } bad[] = {
        {"", 400, "No challenge code was given."},
        {"ABC", 400, "this one has 3"},
        {typo, 400, "mistyped"},
        {code + "Q", 400, "this one has more"},
        {"%3Cscript%3Ealert(1)%3C%2Fscript%3E", 400, "&#39;&lt;&#39; is neither"},
        {"%00%01" + code, 400, "another character"},
        {std::string(200, 'Z'), 400, "far longer"},
        {unknown, 404, "No challenge has this code"},
    };
    for (const auto& c : bad) {
        const auto page = get("/challenge/" + c.code);
        ASSERT_TRUE(page) << c.code;
        EXPECT_EQ(page->status, c.status) << c.code;
        EXPECT_NE(page->body.find(c.says), std::string::npos) << c.code << ": " << page->body;
        EXPECT_EQ(page->body.find("<script"), std::string::npos);
        const auto res = get("/services/leaderboard/getchallenge?code=" + c.code);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.code;
        const json error = json::parse(res->body, nullptr, false);
        ASSERT_TRUE(error.is_object()) << res->body;
        EXPECT_TRUE(error.contains("Error")) << res->body;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Challenge, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

}  // namespace
}  // namespace spectra::server::testing
