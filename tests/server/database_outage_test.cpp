// A database that freezes, stops taking writes or goes away: answers within a bound, /healthz
// says why, and the lists already in hand are still served, marked stale.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_record.h"
#include "support/real_games.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "own_postgres.h"
#include "test_database.h"

namespace spectra::server::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using spectra::test::ServerProcess;

constexpr const char* WEEKLY = "/services/leaderboard/gettop100?applicationid=1&category=Weekly&pid=1";
constexpr const char* TODAY = "/services/leaderboard/getdaily?applicationid=1";

json bodyOf(const httplib::Result& res) { return res ? json::parse(res->body, nullptr, false) : json(); }

bool isStale(const httplib::Result& res) {
    return res && res->get_header_value("Warning").find("Response is Stale") != std::string::npos &&
           res->has_header("Age");
}

TEST(DatabaseOutage, AFrozenDatabaseGives503InBoundAndTheListsInHandStale) {
    OwnPostgres postgres;
    ASSERT_TRUE(postgres.ok());
    ServerProcess server;
    ASSERT_TRUE(server.start({"--database", postgres.url(), "--no-web"}));
    httplib::Client client("127.0.0.1", server.port());
    // A guard far past the server's own bound of 5 s: a hang fails here rather than hanging.
    client.set_read_timeout(60, 0);
    // Only ids the service issued may submit.
    const std::string device =
        bodyOf(client.Get("/services/utility/generateDeviceId?applicationId=1&market=1")).value("DeviceId", "");
    const auto game = spectra::test::submissionBody(device, "Fay", toJson(spectra::test::playedGame(7)));
    ASSERT_EQ(client.Post("/services/leaderboard/submitData", game.dump(), "application/json")->status, 200);
    const auto weekly = client.Get(WEEKLY);
    const auto today = client.Get(TODAY);
    ASSERT_TRUE(weekly && today);
    EXPECT_FALSE(isStale(weekly));

    postgres.signalAll(SIGSTOP);
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_NE(bodyOf(health).value("Error", "").find("did not answer"), std::string::npos) << health->body;
    const auto submitted = client.Post("/services/leaderboard/submitData",
                                       spectra::test::submissionBody("frozen-2", "Fay", toJson(spectra::test::playedGame(8))).dump(),
                                       "application/json");
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->status, 503);
    // The lists this server built before are what it serves, the same body as before, marked.
    for (const auto& [path, before] : {std::pair{WEEKLY, &weekly}, std::pair{TODAY, &today}}) {
        const auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path << ": " << res->body;
        EXPECT_EQ(res->body, (*before)->body) << path;
        EXPECT_TRUE(isStale(res)) << path;
    }

    postgres.signalAll(SIGCONT);
    // Back: writes go through again, and the lists are fresh once more (waited for, with a guard).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    bool fresh = false;
    while ((status != 200 || !fresh) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto again = client.Get("/healthz");
        status = again ? again->status : 0;
        fresh = !isStale(client.Get(WEEKLY));
    }
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(fresh);
}

TEST(DatabaseOutage, HealthzChecksThatAWriteCanBeMade) {
    TestDatabase database(Dialect::PostgreSQL);
    ASSERT_TRUE(database.ready());
    ServerProcess server;
    ASSERT_TRUE(server.start({"--database", database.url(), "--no-web"}));
    httplib::Client client("127.0.0.1", server.port());
    ASSERT_EQ(client.Get("/healthz")->status, 200);
    // Reads still work, writes no longer: what a standby, or a database an operator locked, does.
    auto admin = openConnection(database.url());
    admin->execute("ALTER DATABASE " + database.url().substr(14, database.url().find('?') - 14) +
                   " SET default_transaction_read_only = on");
    admin->execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                   "AND pid <> pg_backend_pid()");
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_NE(bodyOf(health).value("Error", "").find("read-only"), std::string::npos) << health->body;
    const auto list = client.Get(WEEKLY);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
}

}  // namespace
}  // namespace spectra::server::testing
