// Today's deal on a real server: games are replayed from their move log, the day's list ranks only
// replayed games, one row per device (its first), and the lists and the web page say which rows
// were replayed.
#include <gtest/gtest.h>

#include <ctime>

#include <map>

#include "core/constants.h"
#include "core/daily_deal.h"
#include "core/game_record.h"
#include "core/pattern_engine.h"
#include "core/word_statistics.h"
#include "support/real_games.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

std::string today() {
    return utcDay(static_cast<std::int64_t>(std::time(nullptr)));
}

class DailyList : public ServerTest {
  protected:
    json send(const std::string& device, const std::string& name, const PublicRecord& game) {
        const auto res = submit(submissionBody(device, name, toJson(game)));
        EXPECT_TRUE(res);
        if (!res) return json();
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body, nullptr, false);
    }
    json day(const std::string& query) {
        const auto res = get("/services/leaderboard/getdaily?applicationid=1" + query);
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no reply");
        return res ? json::parse(res->body, nullptr, false) : json();
    }
};

TEST_P(DailyList, RanksOnlyReplayedFirstGamesOfTheDayBestFirst) {
    startServer();
    const std::string d = today();
    const PublicRecord full = playedGame(1, d);
    ASSERT_GT(full.Words.size(), 6u);
    const PublicRecord shortGame = endedAfter(full, 3);
    const PublicRecord middle = endedAfter(playedGame(2, d), 5);

    // The first game of a device is its row, even when a better one follows.
    json reply = send(knownDevice("device-a"), "Ada", shortGame);
    EXPECT_EQ(reply["Verified"], true);
    EXPECT_EQ(reply["Day"], d);
    EXPECT_EQ(reply["DailyRank"], 1);
    EXPECT_EQ(reply["DailyPlayers"], 1);
    reply = send(knownDevice("device-b"), "Bo", middle);
    EXPECT_EQ(reply["DailyRank"], 1);
    EXPECT_EQ(reply["DailyPlayers"], 2);
    // The device's first game played on is not a second game: refused.
    const auto more = submit(submissionBody("device-a", "Ada", toJson(full)));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->status, 422) << more->body;

    // What the service received first from a device counts, whatever the client's flag says.
    PublicRecord practice = full;
    practice.Practice = true;
    reply = send(knownDevice("device-c"), "Cy", practice);
    EXPECT_EQ(reply["Verified"], true);
    EXPECT_EQ(reply["DailyRank"], 1);
    EXPECT_EQ(reply["DailyPlayers"], 3);

    // A log that does not replay: accepted as any game, never on the day's list.
    PublicRecord otherDay = full;
    otherDay.Day = utcDay(static_cast<std::int64_t>(std::time(nullptr)) - 3 * 86400);
    reply = send(knownDevice("device-d"), "Di", otherDay);
    EXPECT_EQ(reply["Accepted"], true);
    EXPECT_EQ(reply["Verified"], false);
    EXPECT_NE(reply["VerifyReason"].get<std::string>().find("the deal's column is"), std::string::npos)
        << reply.dump();
    EXPECT_EQ(reply["DailyRank"], 0);

    // A game from before the move log: kept, not replayed, listed nowhere.
    PublicRecord old = playedGame(3);
    old.Deal.reset();
    for (WordRecord& w : old.Words) w.Stacks.reset(), w.Sites.reset();
    if (old.Statistics.BestWord) old.Statistics.BestWord->Stacks.reset(), old.Statistics.BestWord->Sites.reset();
    reply = send(knownDevice("device-e"), "Ed", old);
    EXPECT_EQ(reply["Verified"], false);
    EXPECT_FALSE(reply.contains("DailyRank"));

    const json list = day("&day=" + d);
    EXPECT_EQ(list["Day"], d);
    ASSERT_EQ(list["Ranks"].size(), 3u) << list.dump();
    EXPECT_EQ(list["Ranks"][0]["Name"], "Cy");
    EXPECT_EQ(list["Ranks"][0]["Score"], full.TotalScore);
    EXPECT_EQ(list["Ranks"][1]["Name"], "Bo");
    EXPECT_EQ(list["Ranks"][1]["Score"], middle.TotalScore);
    EXPECT_EQ(list["Ranks"][2]["Name"], "Ada");
    EXPECT_EQ(list["Ranks"][2]["Score"], shortGame.TotalScore);
    for (const json& row : list["Ranks"]) EXPECT_EQ(row["Verified"], true);
    EXPECT_EQ(day("")["Ranks"], list["Ranks"]) << "without a day, the server's today";
    EXPECT_TRUE(day("&day=" + *otherDay.Day)["Ranks"].empty());

    // The other lists hold the same ranked games and nothing that did not replay.
    const json daily = top("Daily");
    std::map<std::string, bool> verified;
    for (const json& row : daily["Ranks"]) verified[row["Name"]] = row["Verified"];
    EXPECT_EQ(verified, (std::map<std::string, bool>{{"Ada", true}, {"Bo", true}, {"Cy", true}}));

    const auto page = get("/");
    ASSERT_TRUE(page && page->status == 200);
    const auto section = page->body.find("id=\"TodaysDeal\"");
    ASSERT_NE(section, std::string::npos);
    const auto next = page->body.find("<section", section + 1);
    const std::string todays = page->body.substr(section, next - section);
    EXPECT_NE(todays.find(d), std::string::npos);
    EXPECT_LT(todays.find("Cy"), todays.find("Bo"));
    EXPECT_LT(todays.find("Bo"), todays.find("Ada"));
    EXPECT_EQ(todays.find("Di"), std::string::npos);
    EXPECT_NE(todays.find("&#10003;"), std::string::npos);

    // A shared result links to its day's list; a day that is no date shows today's.
    const auto dayOf = [&](const std::string& query) {
        const auto other = get("/" + query);
        if (!other || other->status != 200) return std::string();
        const auto from = other->body.find("id=\"TodaysDeal\"");
        return other->body.substr(from, other->body.find("<section", from + 1) - from);
    };
    const std::string asked = dayOf("?day=" + *otherDay.Day);
    EXPECT_NE(asked.find("The deal of " + *otherDay.Day), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Bo"), std::string::npos);
    EXPECT_EQ(dayOf("?day=" + d), todays);
    EXPECT_EQ(dayOf("?day=2026-13-40"), todays);
}

// Play times carry every digit of a double; a list that rounded them would rank a game behind
// itself and lose the row the game looks for.
TEST_P(DailyList, AGameIsNeverBehindItselfWhateverItsPlayTimesDigits) {
    startServer();
    const std::string d = today();
    PublicRecord game = endedAfter(playedGame(5, d), 4);
    game.TotalGameTime = game.Words.back().GameTimeWhenCreated + 1000.000000000407;
    json reply = send(knownDevice("device-g"), "Gus", game);
    EXPECT_EQ(reply["Verified"], true) << reply.dump();
    EXPECT_EQ(reply["DailyRank"], 1);
    EXPECT_EQ(reply["Rank"], 1);

    // A worse second game ranks nowhere and leaves the device's first as its row.
    reply = send(knownDevice("device-g"), "Gus", endedAfter(playedGame(5, d), 2));
    EXPECT_EQ(reply["Ranked"], false);
    EXPECT_EQ(reply["DailyRank"], 0);

    const json list = day("&day=" + d);
    ASSERT_EQ(list["Ranks"].size(), 1u) << list.dump();
    EXPECT_EQ(list["Ranks"][0]["PlayTime"].get<double>(), game.TotalGameTime);
    EXPECT_EQ(top("Daily")["Ranks"][0]["PlayTime"].get<double>(), game.TotalGameTime);
}

TEST_P(DailyList, ADayAfterTheServersIsRefused) {
    startServer();
    const PublicRecord early = playedGame(4, std::string("2031-07-15"));
    const auto res = submit(submissionBody(knownDevice("device-f"), "Fay", toJson(early)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 422) << res->body;
    EXPECT_TRUE(day("&day=2031-07-15")["Ranks"].empty());
}

TEST_P(DailyList, BadAsksAreAnsweredWithTheirReason) {
    startServer();
    for (const char* query : {"&day=2026-02-30", "&day=yesterday", "&day="}) {
        const auto res = get(std::string("/services/leaderboard/getdaily?applicationid=1") + query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << query;
        EXPECT_NE(res->body.find("YYYY-MM-DD"), std::string::npos) << res->body;
    }
    const auto wrongApp = get("/services/leaderboard/getdaily?applicationid=2&day=" + today());
    ASSERT_TRUE(wrongApp);
    EXPECT_EQ(wrongApp->status, 400);
    const auto posted = post("/services/leaderboard/getdaily", "{}");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

INSTANTIATE_TEST_SUITE_P(Engines, DailyList, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

}  // namespace
}  // namespace spectra::server::testing
