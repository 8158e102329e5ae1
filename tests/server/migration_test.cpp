// A database of every released schema version, as the service left it, brought up to the newest
// by a real server start: the lists read the same rows, and each step says when it was applied.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/database.h"
#include "support/server_process.h"
#include "test_database.h"

namespace spectra::server::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int NEWEST = 6;

// What a database of each version holds once it is brought up to date: the all-time list (the
// old lists keep only the games that replayed, marked from version 2 on), the players of each
// day's list, and the games that count as ranked (a game kept on a list through the upgrade).
struct Released {
    int version;
    std::vector<std::pair<std::string, int>> allTime;  // name and game id, best first
    std::map<std::string, int> dayPlayers;             // each fixture day: its players (0: no row)
    std::vector<int> ranked;
};

void PrintTo(const Released& release, std::ostream* out) { *out << "schema version " << release.version; }

const std::vector<Released>& releases() {
    static const std::vector<Released> list{
        {1, {}, {{"2026-12-24", 0}, {"2026-12-26", 0}}, {}},
        {2, {{"Ada", 1}}, {{"2026-12-24", 1}, {"2026-12-26", 0}}, {1}},
        {3, {{"Ada", 1}, {"Cy", 4}}, {{"2026-12-24", 1}, {"2026-12-26", 1}}, {1, 4}},
        {4, {{"Ada", 1}, {"Cy", 4}, {"Dee", 5}}, {{"2026-12-24", 1}, {"2026-12-26", 1}}, {1, 4, 5}},
    };
    return list;
}

// The statements of a version for PostgreSQL, as the fixture script prints them (the same files
// it makes the SQLite ones from), run one at each line that ends with ';'.
void restoreFixture(Connection& c, int version) {
    const std::string command = "bash " + (fs::path(SPECTRA_SERVER_FIXTURES) / "make_fixtures.sh").string() +
                                " --sql " + std::to_string(version) + " postgresql";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
    ASSERT_EQ(pclose(out), 0) << command;
    std::istringstream in(text);
    std::string statement;
    for (std::string line; std::getline(in, line);) {
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            c.execute(statement);
            statement.clear();
        }
    }
    ASSERT_TRUE(statement.empty()) << "a statement without its ';': " << statement;
}

class Upgrade : public ::testing::TestWithParam<std::tuple<Dialect, Released>> {};

TEST_P(Upgrade, AnOldDatabaseIsBroughtUpToDateAndReadsTheSameLists) {
    const auto& [dialect, release] = GetParam();
    const int version = release.version;
    TestDatabase database(dialect);
    ASSERT_TRUE(database.ready());
    std::string url = database.url();
    if (dialect == Dialect::SQLite) {
        const fs::path copy = database.dir() / "old.db";
        fs::copy_file(fs::path(SPECTRA_SERVER_FIXTURES) / ("schema-" + std::to_string(version) + ".sqlite"), copy);
        url = "sqlite:" + copy.string();
    } else {
        ASSERT_NO_FATAL_FAILURE(restoreFixture(*openConnection(url), version));
    }
    const auto startedAt = static_cast<std::int64_t>(std::time(nullptr));
    spectra::test::ServerProcess server;
    ASSERT_TRUE(server.start({"--database", url, "--no-web"})) << server.listenLine();
    httplib::Client client("127.0.0.1", server.port());
    const auto list = client.Get("/services/leaderboard/gettop100?applicationid=1&category=AllTime");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    const json ranks = json::parse(list->body)["Ranks"];
    ASSERT_EQ(ranks.size(), release.allTime.size()) << list->body;
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        EXPECT_EQ(ranks[i]["Name"], release.allTime[i].first) << list->body;
        // The row names its game by the id the fixture gave it.
        EXPECT_EQ(ranks[i]["Id"], release.allTime[i].second) << list->body;
        EXPECT_EQ(ranks[i]["Verified"], true);
    }
    for (const auto& [day, players] : release.dayPlayers) {
        const auto dayList = client.Get(("/services/leaderboard/getdaily?applicationid=1&day=" + day).c_str());
        ASSERT_TRUE(dayList);
        EXPECT_EQ(json::parse(dayList->body)["Ranks"].size(), static_cast<std::size_t>(players)) << dayList->body;
    }
    EXPECT_EQ(server.stop(), 0);

    auto c = openConnection(url);
    const auto steps = c->query("SELECT version, applied_at FROM schema_migrations ORDER BY version");
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(NEWEST));
    for (const SqlRow& step : steps) {
        // The fixture's own steps say when they were applied then (0 before the service wrote it);
        // the new ones, now.
        if (step.integer(0) > version) {
            EXPECT_GE(step.integer(1), startedAt) << "version " << step.integer(0);
        } else {
            EXPECT_LT(step.integer(1), startedAt) << "version " << step.integer(0);
        }
    }
    std::vector<int> ranked;
    for (const SqlRow& row : c->query("SELECT id FROM games WHERE ranked = 1 ORDER BY id"))
        ranked.push_back(static_cast<int>(row.integer(0)));
    EXPECT_EQ(ranked, release.ranked);
    // The day's count kept since version 3 starts from the rows already there.
    for (const auto& [day, players] : release.dayPlayers) {
        const auto rows = c->query("SELECT players FROM day_players WHERE day = $1", {day});
        EXPECT_EQ(rows.empty() ? 0 : rows[0].integer(0), players) << day;
    }
    if (dialect == Dialect::PostgreSQL) {
        // A game stored after the upgrade takes an id of its own, after the fixture's.
        const auto next = c->query("SELECT nextval(pg_get_serial_sequence('games', 'id'))");
        EXPECT_GT(next.at(0).integer(0), release.ranked.empty() ? 3 : release.ranked.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Released, Upgrade,
                         ::testing::Combine(::testing::Values(Dialect::SQLite, Dialect::PostgreSQL),
                                            ::testing::ValuesIn(releases())),
                         [](const ::testing::TestParamInfo<std::tuple<Dialect, Released>>& p) {
                             return engineName(std::get<0>(p.param)) + "FromVersion" +
                                    std::to_string(std::get<1>(p.param).version);
                         });

}  // namespace
}  // namespace spectra::server::testing
