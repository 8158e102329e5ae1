// A database of every released schema version, as the service left it, brought up to the newest
// by a real server start: the lists read the same rows, and each step says when it was applied.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "server/database.h"
#include "support/server_process.h"
#include "test_database.h"

namespace spectra::server::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int NEWEST = 6;

// The dump the fixture script made, one statement at each line that ends with ';'.
void restoreDump(Connection& c, const fs::path& dump) {
    std::ifstream in(dump);
    std::string statement;
    for (std::string line; std::getline(in, line);) {
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            c.execute(statement);
            statement.clear();
        }
    }
}

class Upgrade : public ::testing::TestWithParam<std::tuple<Dialect, int>> {};

TEST_P(Upgrade, AnOldDatabaseIsBroughtUpToDateAndReadsTheSameLists) {
    const auto [dialect, version] = GetParam();
    TestDatabase database(dialect);
    ASSERT_TRUE(database.ready());
    const fs::path fixtures = fs::path(SPECTRA_SERVER_FIXTURES);
    std::string url = database.url();
    if (dialect == Dialect::SQLite) {
        const fs::path copy = database.dir() / "old.db";
        fs::copy_file(fixtures / ("schema-" + std::to_string(version) + ".sqlite"), copy);
        url = "sqlite:" + copy.string();
    } else {
        restoreDump(*openConnection(url), fixtures / ("schema-" + std::to_string(version) + ".postgres.sql"));
    }
    const auto startedAt = static_cast<std::int64_t>(std::time(nullptr));
    spectra::test::ServerProcess server;
    ASSERT_TRUE(server.start({"--database", url, "--no-web"})) << server.listenLine();
    httplib::Client client("127.0.0.1", server.port());
    const auto list = client.Get("/services/leaderboard/gettop100?applicationid=1&category=AllTime");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    // The old lists keep only the games that replayed (the version 2 service marked them); the
    // unreplayed one leaves every list, though its game stays stored.
    const json ranks = json::parse(list->body)["Ranks"];
    ASSERT_EQ(ranks.size(), version >= 2 ? 1u : 0u) << list->body;
    if (version >= 2) {
        EXPECT_EQ(ranks[0]["Name"], "Ada");
        EXPECT_EQ(ranks[0]["Score"], 4210);
        EXPECT_EQ(ranks[0]["Verified"], true);
        // The row names its game, which the fixture keeps as game 1.
        EXPECT_EQ(ranks[0]["Id"], 1);
    }
    const auto day = client.Get("/services/leaderboard/getdaily?applicationid=1&day=2026-12-24");
    ASSERT_TRUE(day);
    EXPECT_EQ(json::parse(day->body)["Ranks"].size(), version >= 2 ? 1u : 0u) << day->body;
    EXPECT_EQ(server.stop(), 0);

    auto c = openConnection(url);
    const auto steps = c->query("SELECT version, applied_at FROM schema_migrations ORDER BY version");
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(NEWEST));
    for (const SqlRow& step : steps) {
        // The fixture's own steps say 0, as the service wrote them then; the new ones, when.
        if (step.integer(0) > version) {
            EXPECT_GE(step.integer(1), startedAt) << "version " << step.integer(0);
        }
    }
    // A game kept on a list through the upgrade counts as ranked, so that it can be watched.
    const auto ranked = c->query("SELECT id FROM games WHERE ranked = 1 ORDER BY id");
    ASSERT_EQ(ranked.size(), version >= 2 ? 1u : 0u);
    if (!ranked.empty()) {
        EXPECT_EQ(ranked[0].integer(0), 1);
    }
    // The day's count kept by the newest schema starts from the rows already there.
    const auto players = c->query("SELECT players FROM day_players WHERE day = '2026-12-24'");
    EXPECT_EQ(players.size(), version >= 2 ? 1u : 0u);
    if (!players.empty()) {
        EXPECT_EQ(players[0].integer(0), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Released, Upgrade,
                         ::testing::Combine(::testing::Values(Dialect::SQLite, Dialect::PostgreSQL),
                                            ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<Dialect, int>>& p) {
                             return engineName(std::get<0>(p.param)) + "FromVersion" +
                                    std::to_string(std::get<1>(p.param));
                         });

}  // namespace
}  // namespace spectra::server::testing
