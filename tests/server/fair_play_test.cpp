// Fair lists on a real server: forged games of every kind refused or kept off the lists with their
// reason, beside the computer player's honest games, which rank.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>

#include "core/clock.h"
#include "core/daily_deal.h"
#include "core/game_record.h"
#include "server/leaderboard_service.h"
#include "server/leaderboard_store.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

// Sends honest and forged games to the service and checks which are refused, which are taken but
// kept off the lists, and which rank. The FairPlay tests talk to a server process over HTTP; their
// table of forgeries runs after the honest games, because several rows copy or follow up one of
// those, and the lists are compared at the end. The FairPlayClock tests build the service inside
// this process on a clock set by hand, since the time of day decides whether yesterday's deal
// still ranks. Both suites run on SQLite and PostgreSQL.
std::string dayAt(std::int64_t offsetDays) {
    return utcDay(static_cast<std::int64_t>(std::time(nullptr)) + offsetDays * 86400);
}

// What the server must answer: 422 with a part of the Reason, or 200 off the lists with a part
// of the RankReason.
struct Expected {
    int status;
    const char* reason;
};

class FairPlay : public ServerTest {
  public:
    // The table's rows send what they need first.
    using ServerTest::issuedGame;
    using ServerTest::newDeal;
    using ServerTest::newDevice;
    // The status comes back through the last argument so that the JSON can be the result. No reply
    // at all gives 0 and null, and 0 matches no status expected here.
    json send(const std::string& device, const std::string& name, const PublicRecord& game, int& status) {
        const auto res = submit(submissionBody(device, name, toJson(game)));
        status = res ? res->status : 0;
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    std::set<std::string> names(const json& list) {
        std::set<std::string> out;
        for (const json& row : list["Ranks"]) out.insert(row["Name"].get<std::string>());
        return out;
    }
};

// One row of the table. make fills in the references it is given, and a row that leaves the name
// alone is sent as Forger.
struct Forged {
    const char* what;
    // Sends whatever it needs first, then returns the device, the name and the forged game.
    std::function<void(FairPlay&, std::string& device, std::string& name, PublicRecord& game)> make;
    Expected expected;
};

TEST_P(FairPlay, ForgedGamesAreRefusedOrKeptOffEveryListWithTheirReasonAndHonestOnesRank) {
    startServer();
    const std::string today = dayAt(0);
    int status = 0;

    // Honest players: a deal each from the service, and today's deal.
    std::set<std::string> honest;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        const std::string device = newDevice();
        const std::string name = "Honest " + std::to_string(seed);
        const json reply = send(device, name, issuedGame(seed, device), status);
        ASSERT_EQ(status, 200) << reply.dump();
        EXPECT_EQ(reply["Verified"], true);
        EXPECT_EQ(reply["Ranked"], true) << reply.dump();
        honest.insert(name);
    }
    // Sent by dayPlayer before the table runs; several rows then copy it, and they count as copies
    // only because this one is already stored.
    const PublicRecord todays = playedGame(4, today);
    const std::string dayPlayer = newDevice();
    {
        // The client's own practice flag is not what counts: this is the device's first game of the day.
        PublicRecord flagged = todays;
        flagged.Practice = true;
        const json reply = send(dayPlayer, "Day One", flagged, status);
        ASSERT_EQ(status, 200) << reply.dump();
        EXPECT_EQ(reply["Ranked"], true) << reply.dump();
        // Nobody else has played today's deal yet, so this game stands first. The honest games
        // before it were on issued deals and do not count in this rank.
        EXPECT_EQ(reply["DailyRank"], 1);
        honest.insert("Day One");
    }

    const auto dealOfOther = [](FairPlay& t) { return t.newDeal(t.newDevice()); };
    const std::vector<Forged> forgeries{
        {"no move log",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = t.issuedGame(5, d);
             // With the seed gone, and the stacks and sites taken from the words and the best
             // word, nothing tells how the words were made, so there are no moves to replay.
             g.Seed.reset();
             for (WordRecord& w : g.Words) w.Stacks.reset(), w.Sites.reset();
             if (g.Statistics.BestWord) g.Statistics.BestWord->Stacks.reset(), g.Statistics.BestWord->Sites.reset();
         },
         {200, "could not replay"}},
        {"a deal made on the device, its stacks put in another order",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(6);
             // Reversing the stacks moves number s to STACK_COUNT + 1 - s, so 1 becomes
             // STACK_COUNT and STACK_COUNT becomes 1. Renumbering the words and the best word the
             // same way keeps the moves valid on the new board, so only the origin of the deal is
             // left to object to.
             std::reverse(g.Deal->begin(), g.Deal->end());
             const auto renumber = [](WordRecord& w) {
                 for (int& s : *w.Stacks) s = STACK_COUNT + 1 - s;
             };
             for (WordRecord& w : g.Words) renumber(w);
             if (g.Statistics.BestWord) renumber(*g.Statistics.BestWord);
         },
         {200, "dealt on the device"}},
        {"today's board sent as a plain deal",
         [today](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(7, today);
             // Without the day the game no longer claims to be today's, and the day's stacks go
             // along as if the device had dealt them.
             g.Day.reset();
             g.Deal = dailyStacks(today);
         },
         {200, "dealt on the device"}},
        {"an honest game of today sent again from another issued device",
         [todays](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = todays;
             g.TotalGameTime += 1;  // another time, the same deal and moves
         },
         {200, "sent first from another device"}},
        {"the copy with a play time of 366 days",
         [todays](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = todays;
             // 366 days are 31,622,400,000 milliseconds. The same copy with an ordinary time is
             // taken but unranked; here the time makes it a 422.
             g.TotalGameTime = 366.0 * 86400 * 1000;
         },
         {422, "TotalGameTime"}},
        {"a last turn of three hours",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = t.issuedGame(8, d);
             // Game times are in milliseconds, so the end lies 10,800,000 after the last word was
             // made. That stretch counts as a turn too.
             g.TotalGameTime = g.Words.back().GameTimeWhenCreated + 3 * 3600 * 1000.0;
         },
         {422, "a turn of a game may"}},
        {"tomorrow's deal",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(9, dayAt(1));
         },
         {422, "after the service's today"}},
        {"the deal of a day long gone",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(11, std::string("2026-12-24"));
         },
         {200, "is not today's"}},
        {"a later game of today's deal from the same device",
         [todays, dayPlayer](FairPlay&, std::string& d, std::string&, PublicRecord& g) {
             d = dayPlayer;
             // This device has already sent the whole game. Cut to four words it is a shorter
             // game, so it is taken as a later one and not refused as a continuation.
             g = endedAfter(todays, 4);
         },
         {200, "the first one this device sent is the one that counts"}},
        {"a deal issued to another device",
         [dealOfOther](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(12, std::nullopt, dealOfOther(t));
         },
         {200, "issued to another device"}},
        {"a seed the service never issued",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = playedGame(13, std::nullopt, 0x5eed5eed5eed5eedull);
         },
         {200, "not issued by this service"}},
        {"an issued deal played a second time",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             // One issued seed serves two different games: the first, under the name Twice, ranks,
             // and the second, cut after three words, is taken but stays off the lists.
             const std::uint64_t seed = t.newDeal(d);
             int first = 0;
             t.send(d, "Twice", playedGame(14, std::nullopt, seed), first);
             EXPECT_EQ(first, 200);
             g = endedAfter(playedGame(15, std::nullopt, seed), 3);
         },
         {200, "played already"}},
        {"a game sent again with more words",
         [](FairPlay& t, std::string& d, std::string&, PublicRecord& g) {
             d = t.newDevice();
             g = t.issuedGame(16, d);
             int first = 0;
             // The game cut after three words goes first. The full game begins with the same
             // three, so it goes on from what was sent and is refused.
             const json reply = t.send(d, "Twice", endedAfter(g, 3), first);
             EXPECT_EQ(first, 200);
             // The shorter game ranks (it is the first of its deal), and off the lists afterwards.
             EXPECT_EQ(reply["Ranked"], true);
         },
         {422, "goes on from one this device sent"}},
        {"a device id the service never issued",
         [today](FairPlay&, std::string& d, std::string&, PublicRecord& g) {
             d = "made-up-device";
             g = playedGame(17, today);
         },
         {422, "not one this service issued"}},
        {"a name with a zero-width space",
         [](FairPlay& t, std::string& d, std::string& n, PublicRecord& g) {
             d = t.newDevice();
             // U+200B is invisible, so this name looks like Honest 1, who is already listed. The
             // literal is split because the e after \x8B would otherwise be read as another
             // hexadecimal digit.
             n = "Hon\xE2\x80\x8B" "est 1";
             g = t.issuedGame(18, d);
         },
         {422, "format character"}},
        {"a name behind a byte order mark",
         [](FairPlay& t, std::string& d, std::string& n, PublicRecord& g) {
             d = t.newDevice();
             n = "\xEF\xBB\xBF" "Day One";
             g = t.issuedGame(19, d);
         },
         {422, "format character"}},
        {"a name turned by a right-to-left override",
         [](FairPlay& t, std::string& d, std::string& n, PublicRecord& g) {
             d = t.newDevice();
             // U+202E makes the text after it run from right to left, so 1 tsenoH shows as Honest
             // 1.
             n = "\xE2\x80\xAE" "1 tsenoH";
             g = t.issuedGame(20, d);
         },
         {422, "format character"}},
        {"a name of blanks",
         [](FairPlay& t, std::string& d, std::string& n, PublicRecord& g) {
             d = t.newDevice();
             // A no-break space between two plain ones: a check for ASCII blanks alone would still
             // find something in this name.
             n = " \xC2\xA0 ";
             g = t.issuedGame(21, d);
         },
         {422, "blank"}},
    };
    for (const Forged& f : forgeries) {
        SCOPED_TRACE(f.what);
        std::string device, name = "Forger";
        PublicRecord game;
        f.make(*this, device, name, game);
        const json reply = send(device, name, game, status);
        EXPECT_EQ(status, f.expected.status) << reply.dump();
        if (f.expected.status == 422) {
            // The default passed to value() is the wrong answer, so a reply that leaves the field
            // out fails instead of passing. Accepted and Ranked in the other branch work the same
            // way.
            EXPECT_EQ(reply.value("Accepted", true), false);
            EXPECT_NE(reply.value("Reason", std::string()).find(f.expected.reason), std::string::npos) << reply.dump();
        } else {
            EXPECT_EQ(reply.value("Accepted", false), true);
            EXPECT_EQ(reply.value("Ranked", true), false) << reply.dump();
            EXPECT_NE(reply.value("RankReason", std::string()).find(f.expected.reason), std::string::npos)
                << reply.dump();
            EXPECT_EQ(reply.value("DailyRank", 0), 0);
        }
    }
    // "Twice" is the one honest first game among them: the first of its deal.
    std::set<std::string> listed = honest;
    listed.insert("Twice");
    // Five names in all: three from issued deals, Day One and Twice. Forger must be missing from
    // each list, so the forgeries that were answered with 200 may not show up either.
    for (const char* category : {"Daily", "Weekly", "AllTime"}) EXPECT_EQ(names(top(category)), listed) << category;
    const auto res = get("/services/leaderboard/getdaily?applicationid=1&day=" + today);
    ASSERT_TRUE(res && res->status == 200);
    EXPECT_EQ(names(json::parse(res->body)), (std::set<std::string>{"Day One"}));
    const json allTime = top("AllTime");
    for (const json& row : allTime["Ranks"]) EXPECT_EQ(row["Verified"], true);
}

TEST_P(FairPlay, ANameIsStoredComposedAndListedOnce) {
    startServer();
    const std::string device = newDevice();
    int status = 0;
    // The name is sent as o followed by the combining mark U+0308, with blanks around it. It must
    // be listed trimmed and with the single character U+00F6, the bytes C3 B6.
    send(device, "  Jo\xCC\x88rg  ", issuedGame(31, device), status);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(names(top("AllTime")), (std::set<std::string>{"J\xC3\xB6rg"}));
}

TEST_P(FairPlay, DeviceIdsAndDealsAreIssuedWithinTheirBounds) {
    startServer({"--device-id-rate", "2", "--deal-rate", "2"});
    const std::string a = newDevice(), b = newDevice();
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const auto third = get("/services/utility/generateDeviceId?applicationId=1&market=1");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429) << third->body;

    const auto ask = [&](const json& body) { return post("/services/leaderboard/newDeal", body.dump()); };
    std::set<std::string> seeds;
    // Uses up both deals that device a may have, which the first row of the table below relies on.
    // The seeds must differ and be readable by seedFromText.
    for (int n = 0; n < 2; ++n) {
        const auto res = ask({{"applicationId", 1}, {"deviceId", a}});
        ASSERT_TRUE(res && res->status == 200);
        const std::string seed = json::parse(res->body).value("Seed", "");
        EXPECT_TRUE(seedFromText(seed)) << seed;
        seeds.insert(seed);
    }
    EXPECT_EQ(seeds.size(), 2u);
    // Each kind of refusal has its own status: 429 for a spent allowance, 403 for an unknown
    // device, and 400 for a wrong application, a missing device or a body that is no object.
    const struct {
        json body;
        int status;
    } asks[] = {
        {{{"applicationId", 1}, {"deviceId", a}}, 429},  // its deals for the hour
        {{{"applicationId", 1}, {"deviceId", b}}, 200},  // another device has its own
        {{{"applicationId", 1}, {"deviceId", "never-issued"}}, 403},
        {{{"applicationId", 2}, {"deviceId", b}}, 400},
        {{{"applicationId", 1}}, 400},
        {json::array(), 400},
    };
    for (const auto& c : asks) {
        const auto res = ask(c.body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.body.dump() << ": " << res->body;
        EXPECT_TRUE(json::parse(res->body, nullptr, false).contains(c.status == 200 ? "Seed" : "Error"));
    }
}

// On the service's own clock: yesterday's deal across midnight, and ties.
class FairPlayClock : public ::testing::TestWithParam<Dialect> {
  protected:
    // Each part is built on the one before, and the store is migrated before the service uses it.
    // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body.
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(database_->ready());
        pool_ = std::make_unique<ConnectionPool>(database_->url(), 2);
        store_ = std::make_unique<LeaderboardStore>(*pool_);
        store_->migrate();
        service_ = std::make_unique<LeaderboardService>(*store_, wordList(), clock_);
    }
    std::string device() {
        return json::parse(*service_->newDeviceId(1, "192.0.2.1"))["DeviceId"].get<std::string>();
    }
    // Expects 200 for each game, so only games that are taken may go through here; whether they
    // rank is read from the returned JSON.
    json submit(const std::string& device, const std::string& name, const PublicRecord& game) {
        const Reply reply = service_->submit(Submission{device, 1, name, toJson(game)});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return json::parse(reply.body, nullptr, false);
    }
    // 2026-12-25, 00:05 UTC.
    ManualClock clock_{1798156800 + 300};
    // The order of declaration matters: members are destroyed in reverse, so the service goes
    // first, then the store, the pool and the database, and the clock outlives them.
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<ConnectionPool> pool_;
    std::unique_ptr<LeaderboardStore> store_;
    std::unique_ptr<LeaderboardService> service_;
};

TEST_P(FairPlayClock, YesterdaysDealRanksOnlyAcrossMidnight) {
    PublicRecord across = playedGame(41, std::string("2026-12-24"));
    // The game lasts at least 600 seconds and the clock stands at 00:05, so it began by 23:55 the
    // evening before, while its deal was still the day's.
    across.TotalGameTime = across.Words.back().GameTimeWhenCreated + 600 * 1000.0;  // ten minutes on the end
    EXPECT_EQ(submit(device(), "Late", across)["Ranked"], true);
    clock_.set(1798156800 + 3 * 3600);  // three hours after midnight: played this morning
    // At 03:00 only a game of more than three hours could have begun before midnight, and one cut
    // after six words has not lasted that long.
    const json reply = submit(device(), "Early", endedAfter(playedGame(42, std::string("2026-12-24")), 6));
    EXPECT_EQ(reply["Ranked"], false);
    std::vector<std::string> listed;
    for (const TopRow& row : service_->day("2026-12-24").rows) listed.push_back(row.name);
    EXPECT_EQ(listed, std::vector<std::string>{"Late"});
}

TEST_P(FairPlayClock, EqualScoresRankByWhichWasStoredFirstWhateverTheTimes) {
    // Two ranked games of one score, straight into the store: the computer player never plays
    // two deals to the same score.
    StoredGame first, second;
    for (StoredGame* g : {&first, &second}) {
        g->market = 1;
        g->score = 4321;
        // The flags are set by hand because no game is replayed on this way into the store, which
        // is also why the data can be an empty object.
        g->accepted = g->verified = g->rankable = true;
        // The clock is not moved between the two, so both carry the same time and only the order
        // of storing can decide.
        g->submittedAt = clock_.unixSeconds();
        g->data = "{}";
    }
    // Two devices and two keys, so that neither game is a repeat of the other or competes with it
    // for one device's row.
    first.deviceId = device();
    first.gameKey = "first";
    first.name = "First";
    first.playTime = 1000;
    second.deviceId = device();
    second.gameKey = "second";
    second.name = "Second";
    second.playTime = 9e9;  // the longer game used to win the tie
    // The store hands the placing to this callback and returns its answer, so the text is the rank
    // the game got when it was stored.
    const auto answer = [](const Placing& p) { return Answer{200, std::to_string(p.rank)}; };
    EXPECT_EQ(store_->submit(first, answer).text, "1");
    EXPECT_EQ(store_->submit(second, answer).text, "2");
    std::vector<std::string> order;
    for (const TopRow& row : service_->top(Category::Daily)->rows) order.push_back(row.name);
    EXPECT_EQ(order, (std::vector<std::string>{"First", "Second"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FairPlay, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);
INSTANTIATE_TEST_SUITE_P(Engines, FairPlayClock, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL),
                         paramName);

}  // namespace
}  // namespace spectra::server::testing
