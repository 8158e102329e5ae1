// --read-database: the lists come from the read side while it serves, from the write side when it
// fails, and /healthz tells a load balancer which of ready, degraded and down the server is in.
#include <gtest/gtest.h>

#include "core/game_record.h"
#include "support/real_games.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using json = nlohmann::json;

class ReadSide : public ServerTest {
  protected:
    // A second database with one game of its own, as a replica that already holds it would.
    void fillReadDatabase() {
        readDatabase_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(readDatabase_->ready());
        ServerProcess other;
        ASSERT_TRUE(other.start({"--database", readDatabase_->url(), "--no-web"}));
        httplib::Client client("127.0.0.1", other.port());
        // A game that ranks: from a device the other server issued, on a deal it issued.
        const auto issued = client.Get("/services/utility/generateDeviceId?applicationId=1&market=1");
        ASSERT_TRUE(issued && issued->status == 200);
        const std::string device = json::parse(issued->body).value("DeviceId", "");
        const auto dealt = client.Post("/services/leaderboard/newDeal",
                                       json{{"applicationId", 1}, {"deviceId", device}}.dump(), "application/json");
        ASSERT_TRUE(dealt && dealt->status == 200);
        const auto seed = seedFromText(json::parse(dealt->body).value("Seed", ""));
        ASSERT_TRUE(seed);
        const auto res = client.Post("/services/leaderboard/submitData",
                                     submissionBody(device, "Rhea", toJson(playedGame(31, std::nullopt, *seed))).dump(),
                                     "application/json");
        ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    }
    json health(int expectedStatus) {
        const auto res = get("/healthz");
        EXPECT_TRUE(res);
        if (!res) return {};
        EXPECT_EQ(res->status, expectedStatus) << res->body;
        return json::parse(res->body, nullptr, false);
    }
    static std::vector<std::string> names(const json& list) {
        std::vector<std::string> out;
        for (const auto& row : list["Ranks"]) out.push_back(row.value("Name", ""));
        return out;
    }

    std::unique_ptr<TestDatabase> readDatabase_;
};

TEST_P(ReadSide, ListsComeFromTheReadDatabaseAndSubmissionsGoToTheWriteSide) {
    fillReadDatabase();
    startServer({"--read-database", readDatabase_->url(), "--no-web"});
    EXPECT_EQ(health(200).value("Status", ""), "ready");
    const std::string writer = newDevice();
    ASSERT_EQ(submit(submissionBody(writer, "Wes", toJson(issuedGame(32, writer))))->status, 200);
    // The write side holds Wes, the read side Rhea: the list is the read side's.
    EXPECT_EQ(names(top("AllTime")), std::vector<std::string>{"Rhea"});
    const auto stored = openConnection(database_->url())->query("SELECT name FROM games");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text(0), "Wes");
}

TEST_P(ReadSide, AReadDatabaseThatFailsLeavesTheListsToTheWriteSideAndSaysDegraded) {
    const std::string unreachable = GetParam() == Dialect::SQLite
                                        ? "sqlite:" + (database_->dir() / "no-such-folder" / "x.db").string()
                                        : "postgresql://127.0.0.1:1/none?connect_timeout=1";
    startServer({"--read-database", unreachable, "--no-web"});
    const std::string writer = newDevice();
    ASSERT_EQ(submit(submissionBody(writer, "Wes", toJson(issuedGame(32, writer))))->status, 200);
    EXPECT_EQ(names(top("AllTime")), std::vector<std::string>{"Wes"});
    const json h = health(200);
    EXPECT_EQ(h.value("Status", ""), "degraded");
    EXPECT_NE(h.value("Reason", "").find("read database"), std::string::npos) << h.dump();
}

TEST_P(ReadSide, AWriteSideThatIsGoneLeavesTheListsServedFromTheReadSide) {
    if (GetParam() == Dialect::SQLite) GTEST_SKIP() << "an SQLite file cannot be taken away under a server";
    fillReadDatabase();
    startServer({"--read-database", readDatabase_->url(), "--no-web"});
    EXPECT_EQ(names(top("AllTime")), std::vector<std::string>{"Rhea"});
    database_->dropNow();
    const json h = health(200);
    EXPECT_EQ(h.value("Status", ""), "degraded") << h.dump();
    // Not the stale list in hand: a fresh read of the read side, with no Warning.
    const auto fresh = get("/services/leaderboard/gettop100?applicationid=1&category=Weekly&pid=7");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->status, 200) << fresh->body;
    EXPECT_FALSE(fresh->has_header("Warning"));
    EXPECT_EQ(names(json::parse(fresh->body, nullptr, false)), std::vector<std::string>{"Rhea"});
    // With the read side gone as well, nothing serves.
    readDatabase_->dropNow();
    EXPECT_EQ(health(503).value("Status", ""), "down");
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadSide, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

}  // namespace
}  // namespace spectra::server::testing
