// A write that loses its database under it (a node turned read-only, a restart, a link cut at the
// commit) waits for the database back and is answered once stored, stored once; past the bound it
// gets 503 and nothing half-done.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/game_record.h"
#include "support/real_games.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "own_postgres.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;
using spectra::test::ServerProcess;
using namespace std::chrono_literals;

constexpr const char* SUBMIT = "/services/leaderboard/submitData";
constexpr const char* RETRYING = "trying again for up to";

// Waits for a condition with a guard against a server that never gets there.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds bound = 30s) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class LeaderChange : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(postgres.ok()); }

    void startServer(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--database", postgres.url(), "--no-web"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(server.start(args, log));
    }
    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        // A guard far past the server's own bounds: a hang fails here rather than hanging.
        c->set_read_timeout(60, 0);
        return c;
    }
    std::string deviceId() const {
        const auto res = client()->Get("/services/utility/generateDeviceId?applicationId=1&market=1");
        return res && res->status == 200 ? json::parse(res->body).value("DeviceId", "") : "";
    }
    // A submission under way on a thread of its own; its status once answered.
    std::future<int> submit(const std::string& device, std::uint32_t seed) const {
        const std::optional<std::string> noDay;
        const auto game = spectra::test::playedGame(seed, noDay);
        const std::string body = spectra::test::submissionBody(device, "Ann", toJson(game)).dump();
        return std::async(std::launch::async, [c = client(), body] {
            const auto res = c->Post(SUBMIT, body, "application/json");
            return res ? res->status : 0;
        });
    }
    // Admin statements on a connection of their own, opened for them, writable whatever the
    // database's default.
    std::vector<SqlRow> sql(const std::string& statement) const {
        auto admin = openConnection(postgres.url());
        admin->execute("SET default_transaction_read_only = off");
        return admin->query(statement);
    }
    std::int64_t storedOf(const std::string& device) const {
        return openConnection(postgres.url())
            ->query("SELECT COUNT(*) FROM games WHERE device_id = $1 AND reply_status = 200", {device})
            .at(0)
            .integer(0);
    }
    // The backends of the service waiting for a synchronous standby to confirm their commit.
    std::vector<std::string> waitingForStandby() const {
        std::vector<std::string> pids;
        for (const SqlRow& row : sql("SELECT pid FROM pg_stat_activity WHERE wait_event = 'SyncRep'"))
            pids.push_back(row.text(0));
        return pids;
    }
    std::size_t retriesLogged() const { return count(fileText(log), RETRYING); }

    OwnPostgres postgres;
    spectra::test::TempDir dir;
    std::string log = (dir.path() / "server.log").string();
    ServerProcess server;
};

TEST_F(LeaderChange, AWriteWaitsForTheLeaderAndIsStoredOnceEvenWhenItsCommitWasCutOff) {
    startServer();
    const std::string first = deviceId(), second = deviceId(), third = deviceId();
    ASSERT_FALSE(third.empty());
    ASSERT_EQ(submit(first, 1).get(), 200);

    // The node turns read-only, as a leader demoted to a standby does: the write waits.
    sql("ALTER DATABASE postgres SET default_transaction_read_only = on");
    sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE backend_type = 'client backend' "
        "AND pid <> pg_backend_pid()");
    auto readOnly = submit(second, 2);
    ASSERT_TRUE(waitFor([&] { return retriesLogged() >= 1; })) << fileText(log);
    EXPECT_NE(fileText(log).find("read-only"), std::string::npos) << fileText(log);
    EXPECT_EQ(readOnly.wait_for(0s), std::future_status::timeout);
    // Writable again (a new leader): answered once stored.
    sql("ALTER DATABASE postgres RESET default_transaction_read_only");
    EXPECT_EQ(readOnly.get(), 200);
    EXPECT_EQ(storedOf(second), 1);

    // A commit made on the node and not yet confirmed by its synchronous standby when the node
    // goes down: the client never heard of it. Sent again, it is found stored, not stored twice,
    // and answered only once the standby holds it.
    sql("ALTER SYSTEM SET synchronous_standby_names = 'standby'");
    ASSERT_TRUE(postgres.down());
    ASSERT_TRUE(postgres.up());
    auto cutOff = submit(third, 3);
    std::vector<std::string> waiting;
    ASSERT_TRUE(waitFor([&] { return !(waiting = waitingForStandby()).empty(); }));
    const std::size_t before = retriesLogged();
    ASSERT_TRUE(postgres.down());
    ASSERT_TRUE(waitFor([&] { return retriesLogged() > before; })) << fileText(log);
    ASSERT_TRUE(postgres.up());
    EXPECT_EQ(storedOf(third), 1);
    std::vector<std::string> again;
    ASSERT_TRUE(waitFor([&] { return !(again = waitingForStandby()).empty(); })) << fileText(log);
    EXPECT_NE(again, waiting);
    EXPECT_EQ(cutOff.wait_for(0s), std::future_status::timeout);
    sql("ALTER SYSTEM RESET synchronous_standby_names");
    sql("SELECT pg_reload_conf()");
    EXPECT_EQ(cutOff.get(), 200);
    EXPECT_EQ(storedOf(third), 1);
    EXPECT_NE(fileText(log).find("the write went through after"), std::string::npos) << fileText(log);
}

TEST_F(LeaderChange, PastTheBoundTheWriteGets503AndIsStoredOnceWhenSentAgain) {
    startServer({"--leader-wait", "1"});
    const std::string device = deviceId();
    ASSERT_FALSE(device.empty());
    ASSERT_TRUE(postgres.down());
    EXPECT_EQ(submit(device, 4).get(), 503);
    ASSERT_TRUE(postgres.up());
    EXPECT_EQ(storedOf(device), 0);
    EXPECT_EQ(submit(device, 4).get(), 200);
    EXPECT_EQ(submit(device, 4).get(), 200);
    EXPECT_EQ(storedOf(device), 1);
}

}  // namespace
}  // namespace spectra::server::testing
