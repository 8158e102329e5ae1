// Watching a listed game: every row of the lists names its game, whose public record the service
// gives by that id (and nothing private), and whose page replays it turn by turn.
#include <gtest/gtest.h>

#include <ctime>

#include "core/daily_deal.h"
#include "core/game_record.h"
#include "core/replay.h"
#include "core/utility.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

// Submits games over HTTP, finds their ids in the leaderboard replies and follows those ids to the
// JSON record and to the replay page. A game on no list has no id in any reply, so that one is
// read from the database. What the server returns is compared with the game the test submitted and
// with a replay computed locally from it. Names therefore have to be unique within a test, as they
// are the key to the rows.
class WatchGame : public ServerTest {
  protected:
    // Returns the first row with this name, or 0 when there is none, which is why callers assert
    // an id above 0. The list must hold Ranks, because indexing a const json by a missing key is
    // undefined.
    std::int64_t idOfRow(const json& list, const std::string& name) {
        for (const json& row : list["Ranks"]) {
            if (row.value("Name", "") == name) return row.value("Id", std::int64_t{0});
        }
        return 0;
    }
    // The id of a game stored but on no list, straight from the database.
    std::int64_t unrankedId() {
        ConnectionPool pool(database_->url(), 1);
        return pool.run([](Connection& c) {
            // The query has no order, so the test should store just one accepted game that is
            // unranked.
            const auto rows = c.query("SELECT id FROM games WHERE ranked = 0 AND accepted = 1");
            return rows.empty() ? std::int64_t{0} : rows[0].integer(0);
        });
    }
};

// Three accepted games cover the cases: one issued to its device, one played on today's deal, and
// one that no list shows.
TEST_P(WatchGame, AListedGameIsGivenByItsIdWithItsMovesAndNothingOfItsDevice) {
    startServer();
    const std::string device = newDevice();
    const PublicRecord issued = issuedGame(11, device);
    ASSERT_EQ(submit(submissionBody(device, "Watch Me", toJson(issued)))->status, 200);
    const std::string dayPlayer = newDevice();
    // The same day string picks the deal and later the daily list, so both refer to one day.
    const std::string today = utcDay(static_cast<std::int64_t>(std::time(nullptr)));
    ASSERT_EQ(submit(submissionBody(dayPlayer, "Of <The> Day", toJson(playedGame(12, today))))->status, 200);
    // Replayed, but dealt on the device: kept, on no list, not to be watched.
    const std::string local = newDevice();
    ASSERT_EQ(submit(submissionBody(local, "Dealt Here", toJson(playedGame(13))))->status, 200);

    const json allTime = top("AllTime");
    const std::int64_t id = idOfRow(allTime, "Watch Me");
    ASSERT_GT(id, 0) << allTime.dump();
    const auto day = get("/services/leaderboard/getdaily?applicationid=1&day=" + today);
    ASSERT_TRUE(day && day->status == 200);
    const std::int64_t dayId = idOfRow(json::parse(day->body), "Of <The> Day");
    EXPECT_GT(dayId, 0) << day->body;
    EXPECT_NE(dayId, id);

    const auto res = get("/services/leaderboard/game?id=" + std::to_string(id));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    const json body = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << res->body;
    EXPECT_EQ(body["Id"], id);
    EXPECT_EQ(body["Name"], "Watch Me");
    std::set<std::string> keys;
    for (const auto& item : body.items()) keys.insert(item.key());
    // Comparing the whole key set makes any added field fail, not just the ones searched for
    // below.
    EXPECT_EQ(keys, (std::set<std::string>{"Id", "Name", "Game"}));
    // Nothing of the device: not its id, not its market, anywhere in the reply.
    EXPECT_EQ(res->body.find(device), std::string::npos);
    EXPECT_EQ(res->body.find("deviceId"), std::string::npos);
    EXPECT_EQ(res->body.find("market"), std::string::npos);
    const auto record = parsePublicRecord(body["Game"]);
    ASSERT_TRUE(record) << body["Game"].dump();
    // Equality with the submitted record shows that storing and serving it changed nothing.
    EXPECT_EQ(*record, issued);
    // The replay runs on the served record alone, so what is public must be enough to verify the
    // game and yield one turn per word.
    const GameReplay replay = replayTurns(wordList(), *record);
    EXPECT_TRUE(replay.verdict.verified) << replay.verdict.reason;
    EXPECT_EQ(replay.turns.size(), issued.Words.size());
    EXPECT_EQ(get("/services/leaderboard/game?id=" + std::to_string(dayId))->status, 200);

    // What is not a listed game's id.
    const std::int64_t unranked = unrankedId();
    // Without a real unranked game the last case below would only repeat the unknown id.
    ASSERT_GT(unranked, 0);
    // A query that is not a plain positive number gets 400, and a well-formed id with no listed
    // game gets 404. Decoded, %2B5 is "+5" and 12%20 is "12 " with a trailing space, so signs and
    // spaces are refused. The 19-digit id would still fit in 64 bits, yet it is refused as
    // malformed, while 999999999 is accepted as an id and simply not found. An unranked game gets
    // the same 404 as an unknown one.
    const struct {
        std::string query;
        int status;
    } cases[] = {
        {"", 400},
        {"?id=", 400},
        {"?id=abc", 400},
        {"?id=0", 400},
        {"?id=-1", 400},
        {"?id=%2B5", 400},
        {"?id=1e3", 400},
        {"?id=12%20", 400},
        {"?id=1234567890123456789", 400},
        {"?id=999999999", 404},
        {"?id=" + std::to_string(unranked), 404},
    };
    for (const auto& c : cases) {
        const auto answer = get("/services/leaderboard/game" + c.query);
        ASSERT_TRUE(answer) << c.query;
        EXPECT_EQ(answer->status, c.status) << c.query << ": " << answer->body;
        // A body that fails to parse becomes a discarded value, for which contains() is false, so
        // the check fails without throwing.
        EXPECT_TRUE(json::parse(answer->body, nullptr, false).contains("Error")) << c.query;
    }
    // The id is valid here, so only the method can be the cause of the 405.
    const auto posted = post("/services/leaderboard/game?id=" + std::to_string(id), "{}");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
}

// The player's name contains angle brackets so that the pages can be checked for escaping.
TEST_P(WatchGame, TheServicesPageLinksEachListedGameToAPageThatReplaysItTurnByTurn) {
    startServer();
    const std::string device = newDevice();
    const PublicRecord issued = issuedGame(21, device);
    // Playing on from turn 2 must have a turn 3 to go to.
    ASSERT_GE(issued.Words.size(), 3u);
    ASSERT_EQ(submit(submissionBody(device, "Page <One>", toJson(issued)))->status, 200);
    const std::int64_t id = idOfRow(top("Daily"), "Page <One>");
    ASSERT_GT(id, 0);
    const std::string page = "/replay/" + std::to_string(id);
    const auto home = get("/");
    ASSERT_TRUE(home && home->status == 200);
    EXPECT_NE(home->body.find("href=\"" + page + "\""), std::string::npos) << home->body;

    const auto count = [](const std::string& html, const std::string& what) {
        std::size_t n = 0;
        for (auto at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
        return n;
    };
    // The scores expected on the page come from this local replay.
    const GameReplay replay = replayTurns(wordList(), issued);
    ASSERT_TRUE(replay.verdict.verified);
    // Turn 0 is the deal and turn k the state after word k, so the last turn equals the number of
    // words.
    const std::size_t last = issued.Words.size();
    struct Turn {
        std::string query;
        std::size_t shown;  // the turn the page must show
        bool refreshes;
    };
    // Missing, negative or non-numeric turns show the deal, and a turn past the end shows the last
    // one. The last turn does not refresh even with play=1, so playback stops there.
    const Turn turns[] = {
        {"", 0, false},
        {"?turn=2", 2, false},
        {"?turn=2&play=1", 2, true},
        {"?turn=99999", last, false},
        {"?turn=" + std::to_string(last) + "&play=1", last, false},
        {"?turn=-4", 0, false},
        {"?turn=two", 0, false},
    };
    for (const Turn& t : turns) {
        const auto res = get(page + t.query);
        ASSERT_TRUE(res) << t.query;
        ASSERT_EQ(res->status, 200) << t.query;
        const std::string& html = res->body;
        EXPECT_NE(html.find("Page &lt;One&gt;"), std::string::npos) << t.query;
        EXPECT_EQ(html.find("<One>"), std::string::npos) << t.query;
        // The board, and the column of the turn's word with its letters on it.
        const std::string board = html.substr(html.find("id=\"board\""));
        // The slice ends after the first of the two closing tags, 6 characters long, which keeps
        // tiles further down the page out of the count. With no such end, npos + 6 wraps to 5 and
        // the count is 0.
        EXPECT_EQ(count(board.substr(0, board.find("</div></div>") + 6), "<div class=\"t "), 25u) << t.query;
        if (t.shown == 0) {
            EXPECT_NE(html.find("The deal"), std::string::npos) << t.query;
            EXPECT_NE(html.find("score <span id=\"score\">0</span>"), std::string::npos) << t.query;
        } else {
            // Turns count from 1 and words from 0, so turn 2 reads Words[1] and its score from
            // turns[1].
            const WordRecord& w = issued.Words[t.shown - 1];
            EXPECT_NE(
                html.find("Word " + std::to_string(t.shown) + " of " + std::to_string(last) + ": " + w.Word),
                std::string::npos)
                << t.query;
            EXPECT_NE(html.find("<span id=\"score\">" +
                                utility::CommaValue(replay.turns[t.shown - 1].scoreAfter) + "</span>"),
                      std::string::npos)
                << t.query;
            // The word's own tiles are framed on the board as it found them.
            EXPECT_EQ(count(html, " used\""), w.Word.size()) << t.query;
        }
        const bool refreshes = html.find("http-equiv=\"refresh\"") != std::string::npos;
        EXPECT_EQ(refreshes, t.refreshes) << t.query;
        if (t.refreshes) {
            // Turn 2 points to turn 3 and keeps play=1, so each page starts the next. The
            // ampersand is escaped because the address stands in an HTML attribute.
            EXPECT_NE(html.find("url=" + page + "?turn=" + std::to_string(t.shown + 1) + "&amp;play=1"),
                      std::string::npos)
                << html;
        }
    }
    // The page answers 404 even for malformed ids, where the record service answers 400. The last
    // path starts with a valid id, so trailing text must not be ignored.
    for (const std::string& bad :
         {std::string("/replay/"), std::string("/replay/abc"), std::string("/replay/0"),
          std::string("/replay/99999999"), page + "/more"}) {
        const auto res = get(bad);
        ASSERT_TRUE(res) << bad;
        EXPECT_EQ(res->status, 404) << bad;
        EXPECT_NE(res->body.find("No such game"), std::string::npos) << bad;
    }
}

// Both tests run on each engine, including the direct SQL query, which has to work on both.
INSTANTIATE_TEST_SUITE_P(Engines, WatchGame, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL),
                         paramName);

}  // namespace
}  // namespace spectra::server::testing
