// A real server process on loopback over a fresh database of either engine, with a client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/constants.h"
#include "core/daily_deal.h"
#include "core/pattern_engine.h"
#include "core/word_statistics.h"
#include "core/game_record.h"
#include "support/real_games.h"
#include "server/leaderboard_store.h"
#include "support/server_process.h"
#include "test_database.h"

namespace spectra::server::testing {

using spectra::test::playedGame;
using spectra::test::ServerProcess;
using spectra::test::submissionBody;
using spectra::test::wordList;
using spectra::test::wordListText;

// The game as if the player had ended it after its first `words` words.
inline PublicRecord endedAfter(PublicRecord game, std::size_t words) {
    game.Words.resize(words);
    game.TotalScore = 0;
    game.Statistics = {};
    PatternEngine engine;
    for (const WordRecord& w : game.Words) {
        std::vector<PatternTile> tiles;
        for (std::size_t k = 0; k < w.Word.size(); ++k)
            tiles.push_back({colorFromInitial(w.Pattern[k]).value(), Constants::CharacterValue(w.Word[k]),
                             w.TileModifiers[k]});
        engine.GetPattern(tiles);
        UpdateStatistics(game.Statistics, w, engine.CurrentPattern());
        game.TotalScore += w.Value;
    }
    return game;
}

class ServerTest : public ::testing::TestWithParam<Dialect> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(database_->ready());
    }

    // Starts (or restarts) the server on the test's database.
    void startServer(std::vector<std::string> extra = {}) {
        // Every test's devices come from one address; a test of the bound sets its own.
        extra.insert(extra.begin(), {"--database", database_->url(), "--device-id-rate", "0", "--deal-rate", "0"});
        server_ = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server_->start(extra)) << "the server did not report where it listens: " << server_->listenLine();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(30, 0);
    }

    httplib::Result get(const std::string& path) { return client_->Get(path.c_str()); }
    httplib::Result post(const std::string& path, const std::string& body) {
        return client_->Post(path.c_str(), body, "application/json");
    }
    httplib::Result submit(const nlohmann::json& body) { return post("/services/leaderboard/submitData", body.dump()); }
    nlohmann::json top(const std::string& category) {
        auto res = get("/services/leaderboard/gettop100?applicationid=1&category=" + category + "&pid=12345");
        EXPECT_TRUE(res && res->status == 200);
        // Parsing without exceptions turns a malformed body into a discarded value, and no reply
        // gives null, so a test goes on after the failure recorded above.
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }

    // An id recorded as issued, straight into the server's database, for a test that names its
    // devices (the server must be started, so the tables are there).
    std::string knownDevice(const std::string& id) {
        ConnectionPool pool(database_->url(), 1);
        LeaderboardStore store(pool);
        store.recordDevice(id, 1, 0);
        return id;
    }
    // A device id the server issued.
    std::string newDevice() {
        const auto res = get("/services/utility/generateDeviceId?applicationId=1&market=1");
        EXPECT_TRUE(res && res->status == 200);
        return res ? nlohmann::json::parse(res->body, nullptr, false).value("DeviceId", std::string()) : "";
    }
    // A deal the server issued to the device.
    std::uint64_t newDeal(const std::string& device) {
        const auto res =
            post("/services/leaderboard/newDeal", nlohmann::json{{"applicationId", 1}, {"deviceId", device}}.dump());
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        const auto seed =
            res ? seedFromText(nlohmann::json::parse(res->body, nullptr, false).value("Seed", std::string()))
                : std::nullopt;
        EXPECT_TRUE(seed);
        return seed.value_or(0);
    }
    // The computer player's game `seed` on a deal the server issued to the device.
    PublicRecord issuedGame(std::uint32_t seed, const std::string& device) {
        return playedGame(seed, std::nullopt, newDeal(device));
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

// GoogleTest takes only letters, digits and underscores in these suffixes, which both engine names
// satisfy.
inline std::string paramName(const ::testing::TestParamInfo<Dialect>& info) {
    return engineName(info.param);
}

}  // namespace spectra::server::testing
