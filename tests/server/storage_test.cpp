// The store under the service: the periods of the lists, several servers on one database, and a
// server killed while games arrive.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include <sys/wait.h>

#include "core/clock.h"
#include "core/daily_deal.h"
#include "core/game_record.h"
#include "support/real_games.h"
#include "server/leaderboard_service.h"
#include "server/leaderboard_store.h"
#include "server/periods.h"
#include "server/submission.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

// 2026-12-20 was a Sunday.
constexpr std::int64_t SUNDAY_2026_12_20 = 1797724800;

// Adding 86399 gives the last second of that Sunday, whose week began six days before, on Monday
// the 14th. One second later it is Monday the 21st, and a new day and a new week start together.
// The list for all time has a single period that starts at 0. The last check needs a negative
// result, since the Monday before the epoch lies three days below zero.
TEST(Periods, DaysStartAtMidnightAndWeeksOnMondayUtc) {
    const std::int64_t sundayLate = SUNDAY_2026_12_20 + 86399;
    EXPECT_EQ(periodStart(Category::Daily, sundayLate), SUNDAY_2026_12_20);
    EXPECT_EQ(periodStart(Category::Weekly, sundayLate), SUNDAY_2026_12_20 - 6 * 86400);
    EXPECT_EQ(periodStart(Category::Weekly, sundayLate + 1), SUNDAY_2026_12_20 + 86400);
    EXPECT_EQ(periodStart(Category::Daily, sundayLate + 1), SUNDAY_2026_12_20 + 86400);
    EXPECT_EQ(periodStart(Category::AllTime, sundayLate), 0);
    // The epoch itself was a Thursday.
    EXPECT_EQ(periodStart(Category::Weekly, 0), -3 * 86400);
}

// The computer player's game `seed` from a device the service issued, on a deal it issued.
Submission issuedSubmission(LeaderboardService& service, const std::string& name, std::uint32_t seed) {
    const std::string device = json::parse(*service.newDeviceId(1, "192.0.2.7"))["DeviceId"];
    const Reply deal = service.newDeal(json{{"applicationId", 1}, {"deviceId", device}}.dump());
    const auto dealSeed = seedFromText(json::parse(deal.body).value("Seed", ""));
    EXPECT_TRUE(dealSeed) << deal.body;
    return Submission{device, 1, name, toJson(playedGame(seed, std::nullopt, dealSeed.value_or(0)))};
}

// A device id the service issued.
std::string issuedDevice(LeaderboardService& service) {
    return json::parse(*service.newDeviceId(1, "192.0.2.7"))["DeviceId"];
}

// The computer player's game `seed` on a deal the service issued to that device.
PublicRecord issuedGame(LeaderboardService& service, const std::string& device, std::uint32_t seed) {
    const Reply deal = service.newDeal(json{{"applicationId", 1}, {"deviceId", device}}.dump());
    const auto dealSeed = seedFromText(json::parse(deal.body).value("Seed", ""));
    EXPECT_TRUE(dealSeed) << deal.body;
    return playedGame(seed, std::nullopt, dealSeed.value_or(0));
}

Submission submission(const std::string& device, const std::string& name, const PublicRecord& game) {
    return Submission{device, 1, name, toJson(game)};
}

std::string today() {
    return utcDay(static_cast<std::int64_t>(std::time(nullptr)));
}

// Records device ids as issued, straight into the database.
void recordDevices(const std::string& url, std::initializer_list<const char*> ids) {
    ConnectionPool pool(url, 1);
    LeaderboardStore store(pool);
    for (const char* id : ids) store.recordDevice(id, 1, 0);
}

// Gives each test a new database and nothing more. A test either opens its own pool and store on
// the URL or starts server processes on it.
class Storage : public ::testing::TestWithParam<Dialect> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(database_->ready());
    }
    std::unique_ptr<TestDatabase> database_;
};

TEST_P(Storage, EachListCountsOnlyItsOwnPeriod) {
    ConnectionPool pool(database_->url(), 2);
    LeaderboardStore store(pool);
    store.migrate();
    store.migrate();  // a second start finds nothing to do
    EXPECT_EQ(store.schemaVersion(), 6);
    ManualClock clock(SUNDAY_2026_12_20 - 7 * 86400 + 100);  // the Sunday before
    LeaderboardService service(store, wordList(), clock);
    ASSERT_EQ(service.submit(issuedSubmission(service, "last-week", 81)).status, 200);
    clock.set(SUNDAY_2026_12_20 + 86000);
    ASSERT_EQ(service.submit(issuedSubmission(service, "sunday", 82)).status, 200);
    clock.set(SUNDAY_2026_12_20 + 86400 + 60);  // Monday, one minute in
    ASSERT_EQ(service.submit(issuedSubmission(service, "monday", 83)).status, 200);

    const auto names = [&](Category c) {
        std::set<std::string> out;
        for (const TopRow& row : service.top(c)->rows) out.insert(row.name);
        return out;
    };
    EXPECT_EQ(names(Category::Daily), (std::set<std::string>{"monday"}));
    EXPECT_EQ(names(Category::Weekly), (std::set<std::string>{"monday"}));
    EXPECT_EQ(names(Category::AllTime), (std::set<std::string>{"last-week", "sunday", "monday"}));
    clock.set(SUNDAY_2026_12_20 + 2 * 86400 + 60);  // Tuesday
    EXPECT_TRUE(names(Category::Daily).empty());
    EXPECT_EQ(names(Category::Weekly), (std::set<std::string>{"monday"}));
}

TEST_P(Storage, PruneRemovesWhatNoListReadsAndKeepsEveryReply) {
    ConnectionPool pool(database_->url(), 2);
    LeaderboardStore store(pool);
    store.migrate();
    // Two weeks before the real date of the run, with a clock of its own.
    ManualClock clock(SUNDAY_2026_12_20 - 7 * 86400 + 100);
    LeaderboardService service(store, wordList(), clock);
    const std::string old = issuedDevice(service);
    PublicRecord best = issuedGame(service, old, 91), worse = issuedGame(service, old, 92);
    if (best.TotalScore < worse.TotalScore) std::swap(best, worse);
    ASSERT_GT(best.TotalScore, worse.TotalScore);
    const Reply first = service.submit(submission(old, "old", best));
    const Reply second = service.submit(submission(old, "old", worse));  // on no list: its device has better
    PublicRecord broken = worse;
    broken.TotalScore += 1;
    const Reply refused = service.submit(submission(issuedDevice(service), "cheat", broken));
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    ASSERT_EQ(refused.status, 422);

    const auto run = [&] {
        std::string command = std::string(SPECTRA_SERVER_BINARY) + " --prune --database '" + database_->url() + "' 2>&1";
        FILE* out = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        while (out && std::fgets(buffer, sizeof buffer, out)) text += buffer;
        const int status = out ? ::pclose(out) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, text);
    };
    const auto [status, said] = run();
    EXPECT_EQ(status, 0) << said;
    // The old day's and week's rows of "old"; the refused game; the worse game's record.
    EXPECT_NE(said.find("pruned: 2 rows of past days and weeks, 0 rows of old day lists, 1 old refused games, "
                        "1 records of old games no list shows"),
              std::string::npos)
        << said;
    EXPECT_NE(run().second.find("pruned: 0 rows of past days and weeks, 0 rows of old day lists, 0 old refused "
                                "games, 0 records"),
              std::string::npos);
    auto c = openConnection(database_->url());
    EXPECT_EQ(c->query("SELECT COUNT(*) FROM games WHERE data <> ''").at(0).integer(0), 1);
    EXPECT_EQ(c->query("SELECT COUNT(*) FROM device_best").at(0).integer(0), 1);  // AllTime
    // The list that still reads the rows is whole, and a game sent again gets its first reply.
    ASSERT_EQ(service.top(Category::AllTime)->rows.size(), 1u);
    EXPECT_EQ(service.top(Category::AllTime)->rows[0].score, best.TotalScore);
    EXPECT_EQ(service.submit(submission(old, "old", worse)), second);
    EXPECT_EQ(service.submit(submission(old, "old", best)), first);
}

TEST_P(Storage, ARefusedGameIsStoredAsItsReasonAndKeyOnly) {
    ConnectionPool pool(database_->url(), 2);
    LeaderboardStore store(pool);
    store.migrate();
    ManualClock clock(SUNDAY_2026_12_20);
    LeaderboardService service(store, wordList(), clock);
    Submission junk = issuedSubmission(service, "junk", 93);
    junk.gameData["TotalScore"] = 1;
    junk.gameData["Filler"] = std::string(60000, 'x');
    junk.name = std::string(3000, 'n');
    const Reply refused = service.submit(junk);
    ASSERT_EQ(refused.status, 422);
    auto c = openConnection(database_->url());
    const auto row = c->query("SELECT LENGTH(data), LENGTH(name), LENGTH(reason) FROM games").at(0);
    EXPECT_EQ(row.integer(0), 0);
    EXPECT_LE(row.integer(1), 200);
    EXPECT_LE(row.integer(2), 200);
    EXPECT_EQ(service.submit(junk), refused);
}

TEST_P(Storage, AGameThatEntersNoListLeavesTheCachedListAlone) {
    ConnectionPool pool(database_->url(), 4);
    LeaderboardStore store(pool);
    store.migrate();
    ManualClock clock(SUNDAY_2026_12_20 + 100);
    LeaderboardService service(store, wordList(), clock);
    // A full list of games, each of a device of its own on a deal issued to it; one below them all,
    // and one above, held back.
    service.setLimits({.deviceIdsPerAddress = 0, .dealsPerDevice = 0});
    std::vector<std::pair<std::string, PublicRecord>> games;
    for (int i = 0; i < TOP_LIST_LENGTH + 2; ++i) {
        const std::string device = issuedDevice(service);
        games.emplace_back(device, issuedGame(service, device, static_cast<std::uint32_t>(2000 + i)));
    }
    std::sort(games.begin(), games.end(),
              [](const auto& a, const auto& b) { return a.second.TotalScore > b.second.TotalScore; });
    ASSERT_GT(games[0].second.TotalScore, games[1].second.TotalScore);
    ASSERT_GT(games[TOP_LIST_LENGTH].second.TotalScore, games[TOP_LIST_LENGTH + 1].second.TotalScore);
    for (int i = 1; i <= TOP_LIST_LENGTH; ++i) {
        const auto& [device, game] = games[static_cast<std::size_t>(i)];
        ASSERT_EQ(service.submit(submission(device, "full-" + std::to_string(i), game)).status, 200);
    }
    const auto steady = std::chrono::steady_clock::now();
    const auto before = service.top(Category::Daily);
    ASSERT_EQ(before->rows.size(), static_cast<std::size_t>(TOP_LIST_LENGTH));
    const auto& [lowDevice, low] = games[TOP_LIST_LENGTH + 1];
    ASSERT_EQ(service.submit(submission(lowDevice, "below", low)).status, 200);
    // A copy of a listed game from another device is stored, and ranks nowhere.
    const Reply copy = service.submit(submission(issuedDevice(service), "copy", games[1].second));
    ASSERT_EQ(copy.status, 200);
    ASSERT_EQ(json::parse(copy.body)["Ranked"], false) << copy.body;
    const auto after = service.top(Category::Daily);
    // The list in hand is only rebuilt once it is a second old: a slower run proves nothing here.
    if (std::chrono::steady_clock::now() - steady < LeaderboardService::LIST_TTL) {
        EXPECT_EQ(after, before) << "a game that enters no list emptied the cache";
    }
    ASSERT_EQ(service.submit(submission(games[0].first, "above", games[0].second)).status, 200);
    EXPECT_EQ(service.top(Category::Daily)->rows.front().name, "above");
}

// Servers that start together on one new database: each opens its connections and migrates at the
// same moment. None may fail to start for a lock the other holds only for a moment.
TEST_P(Storage, StoresOpeningOneNewDatabaseAtOnceAllStart) {
    // Whether the threads really collide depends on timing, and only the first migration of a
    // database can race, so each round uses a new one.
    for (int round = 0; round < 6; ++round) {
        TestDatabase fresh(GetParam());
        ASSERT_TRUE(fresh.ready());
        std::vector<std::string> errors(8);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < errors.size(); ++i) {
            // The index is captured by value because the loop changes it while the thread runs.
            // Each thread writes only its own element of a vector that never grows, so no lock is
            // needed.
            threads.emplace_back([&, i] {
                try {
                    ConnectionPool pool(fresh.url(), 2);
                    LeaderboardStore store(pool);
                    store.migrate();
                    if (store.schemaVersion() < 2) errors[i] = "schema left at " + std::to_string(store.schemaVersion());
                } catch (const StoreError& e) {
                    // An exception that left a thread function would end the whole test program,
                    // so the error is kept as text and checked after the join.
                    errors[i] = e.what();
                }
            });
        }
        // Joining comes first because the threads write to errors and use the database, which is
        // dropped when fresh goes out of scope at the end of the round.
        for (auto& t : threads) t.join();
        for (const std::string& e : errors) EXPECT_EQ(e, "") << "round " << round;
    }
}

TEST_P(Storage, TwoServersShareOneDatabaseAndStoreARaceOnce) {
    // Both start at once on an empty database: one applies the migrations, the other waits for it.
    ServerProcess a, b;
    bool startedA = false, startedB = false;
    std::thread first([&] { startedA = a.start({"--database", database_->url(), "--no-web"}); });
    startedB = b.start({"--database", database_->url(), "--no-web"});
    first.join();
    ASSERT_TRUE(startedA && startedB);
    recordDevices(database_->url(), {"shared-device"});
    const json body = submissionBody("shared-device", "Pat", toJson(playedGame(91, today())));
    // The same game sent to both servers at once from several threads.
    std::vector<std::string> replies(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        threads.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", (i % 2 ? a : b).port());
            c.set_read_timeout(30, 0);
            const auto res = c.Post("/services/leaderboard/submitData", body.dump(), "application/json");
            replies[i] = res ? std::to_string(res->status) + " " + res->body : "no reply";
        });
    }
    for (auto& t : threads) t.join();
    for (const std::string& r : replies) EXPECT_EQ(r, replies[0]);
    EXPECT_EQ(replies[0].rfind("200 ", 0), 0u) << replies[0];

    httplib::Client other("127.0.0.1", b.port());
    const auto list = other.Get("/services/leaderboard/gettop100?applicationid=1&category=Daily&pid=1");
    ASSERT_TRUE(list);
    EXPECT_EQ(json::parse(list->body)["Ranks"].size(), 1u);
    ConnectionPool pool(database_->url(), 1);
    LeaderboardStore store(pool);
    EXPECT_EQ(store.storedGames(false), 1);
}

// Senders submit distinct games until the server goes; then every game it accepted must be there.
void stopUnderLoad(const TestDatabase& database, bool kill) {
    static const std::vector<json> games = [] {
        std::vector<json> out;
        for (std::uint32_t seed = 100; seed < 140; ++seed) out.push_back(toJson(playedGame(seed)));
        return out;
    }();
    ServerProcess server;
    ASSERT_TRUE(server.start({"--database", database.url(), "--no-web", "--device-rate", "0", "--address-rate", "0"}));
    std::mutex mutex;
    std::vector<std::tuple<std::string, std::string, int>> accepted;  // device, game key, status
    std::atomic<int> sent{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 6; ++t) {
        senders.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", server.port());
            for (int i = 0; !killed; ++i) {
                const std::string device = "kill-" + std::to_string(t) + "-" + std::to_string(i);
                const json& game = games[static_cast<std::size_t>(i * 6 + t) % games.size()];
                ++sent;
                const auto res = c.Post("/services/leaderboard/submitData",
                                        submissionBody(device, "K", game).dump(), "application/json");
                if (!res) break;  // the server is gone
                // Refused or accepted (these devices were never issued), an answered game is stored.
                if (res->status == 200 || res->status == 422) {
                    std::lock_guard lock(mutex);
                    accepted.emplace_back(device, gameKey(game), res->status);
                }
            }
        });
    }
    // Kill it while the senders are in full flow.
    while (true) {
        {
            std::lock_guard lock(mutex);
            if (accepted.size() >= 60) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (kill) {
        server.kill();
    } else {
        EXPECT_EQ(server.stop(), 0);  // requests in flight are answered, then it exits
    }
    killed = true;
    for (auto& t : senders) t.join();

    ASSERT_TRUE(server.start({"--database", database.url(), "--no-web"}));
    ConnectionPool pool(database.url(), 1);
    LeaderboardStore store(pool);
    for (const auto& [device, key, status] : accepted) {
        const auto answer = store.find(device, key);
        ASSERT_TRUE(answer.has_value()) << device << " was answered and is gone";
        EXPECT_EQ(answer->code, status);
    }
    EXPECT_GE(store.storedGames(false), static_cast<std::int64_t>(accepted.size()));
}

// A killed process cannot finish anything, so a game must already be in the database by the time
// its 200 is sent.
TEST_P(Storage, ASigkilledServerLosesNoAcceptedGame) {
    stopUnderLoad(*database_, true);
}

TEST_P(Storage, SigtermUnderLoadExitsCleanlyKeepingWhatItAccepted) {
    stopUnderLoad(*database_, false);
}

// A server on a PostgreSQL database of its own, for what happens when the database goes.
class StorageLost : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(database.ready());
        ASSERT_TRUE(server.start({"--database", database.url(), "--no-web"}, log.string()));
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        client->set_read_timeout(30, 0);
        recordDevices(database.url(), {"before", "after"});
    }

    // Every line the log holds.
    std::vector<std::string> logLines() const {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string text; std::getline(in, text);) lines.push_back(text);
        return lines;
    }

    TestDatabase database{Dialect::PostgreSQL};
    std::filesystem::path log = database.dir() / "server.log";
    ServerProcess server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(StorageLost, ADatabaseThatGoesAwayAnswers503NeverAHang) {
    ASSERT_EQ(client->Get("/healthz")->status, 200);
    database.dropNow();
    const auto health = client->Get("/healthz");
    const auto list = client->Get("/services/leaderboard/gettop100?applicationid=1&category=Weekly&pid=1");
    const auto submitted = client->Post("/services/leaderboard/submitData",
                                       submissionBody("lost", "Lou", toJson(playedGame(5))).dump(), "application/json");
    for (const auto* res : {&health, &list, &submitted}) {
        ASSERT_TRUE(*res);
        EXPECT_EQ((*res)->status, 503) << (*res)->body;
        EXPECT_TRUE(json::parse((*res)->body, nullptr, false).contains("Error")) << (*res)->body;
    }
    // The database's own messages span lines; each failure is still one line of the log.
    const auto lines = logLines();
    EXPECT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.rfind("spectra-server: ", 0), 0u) << line;
}

TEST_F(StorageLost, ADatabaseThatEndedEveryConnectionIsReachedAgainAtOnce) {
    // What a restart of the database, or an operator ending idle sessions, leaves the pool with.
    const auto submitGame = [&](const std::string& device, std::uint32_t seed) {
        return client->Post("/services/leaderboard/submitData",
                           submissionBody(device, "Rae", toJson(playedGame(seed, today()))).dump(),
                           "application/json");
    };
    ASSERT_EQ(submitGame("before", 5)->status, 200);
    ASSERT_EQ(client->Get("/healthz")->status, 200);
    const auto ended = openConnection(database.url())
                           ->query("SELECT COUNT(*) FILTER (WHERE CASE WHEN pid = pg_backend_pid() THEN false "
                                   "ELSE pg_terminate_backend(pid, 10000) END) "
                                   "FROM pg_stat_activity WHERE datname = current_database()");
    ASSERT_GE(ended.at(0).integer(0), 1);

    const auto health = client->Get("/healthz");
    const auto list = client->Get("/services/leaderboard/gettop100?applicationid=1&category=AllTime&pid=1");
    const auto day = client->Get("/services/leaderboard/getdaily?applicationid=1");
    const auto submitted = submitGame("after", 6);
    for (const auto* res : {&health, &list, &day, &submitted}) {
        ASSERT_TRUE(*res);
        EXPECT_EQ((*res)->status, 200) << (*res)->body;
    }
    EXPECT_EQ(json::parse(list->body, nullptr, false)["Ranks"].size(), 1u);
    EXPECT_EQ(json::parse(submitted->body, nullptr, false).value("Accepted", false), true) << submitted->body;
}

INSTANTIATE_TEST_SUITE_P(Engines, Storage, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

}  // namespace
}  // namespace spectra::server::testing
