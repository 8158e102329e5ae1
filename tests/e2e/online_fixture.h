// What the tests of the real game against the real service share: the service with a database and an
// ad table of its own.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "core/auto_player.h"
#include "results_fixture.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "support/real_games.h"
#include "support/server_process.h"

namespace spectra::e2e::results {

inline constexpr const char* AD_UNIT = "ca-app-pub-0000000000000000/1111111111";

struct Service {
    DataDir folder;
    test::ServerProcess process;
    // database: the server's --database; empty, an SQLite file of its own. extra: more options.
    explicit Service(std::string database = {}, std::vector<std::string> extra = {}) {
        folder.write("ads.json", std::string(R"([{"appid": 1, "market": "itunesappstore", "devicetype": "phone", )") +
                                     R"("units": [")" + AD_UNIT + R"("]}])");
        const std::filesystem::path& dir = folder.path();
        if (database.empty()) database = "sqlite:" + (dir / "leaderboard.db").string();
        options = {"--database", database, "--ads", (dir / "ads.json").string(), "--resources", SPECTRA_SOURCE_ASSETS};
        options.insert(options.end(), extra.begin(), extra.end());
        if (!process.start(options))
            throw std::runtime_error("spectra-server did not start: " + process.listenLine());
        port = process.port();
    }
    std::string site() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Back on the same address and database after a stop.
    bool startAgain() {
        std::vector<std::string> again = options;
        again.insert(again.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        return process.start(again) && process.port() == port;
    }
    std::vector<std::string> options;
    int port = 0;
};

// Once the play screen is on its way: every word the best the computer player finds, taken tile
// by tile through the play screen's own turn logic, to the game-over screen. Returns the score.
// Another player of the same deal (variant v > 0) lays a first word that leaves the v-th tile of
// the best one alone.
inline std::int64_t playOnToTheEnd(ResultsApp& app, std::size_t variant = 0) {
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::gameplay::GameplayScene::NAME; }, 2000));
    auto* scene = dynamic_cast<scenes::gameplay::GameplayScene*>(
        app.context().scenes().find(scenes::gameplay::GameplayScene::NAME));
    if (scene == nullptr) return 0;
    app.run(500);
    const AutoPlayer player(test::wordListText());
    GameData& game = app.context().gameData();
    while (!scene->turn().gameEnded()) {
        auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
        if (move && variant > 0 && game.Data.Public.Words.empty()) {
            std::vector<TileStack> without = game.Data.TileStacks;
            without[static_cast<std::size_t>(move->stacks.at(variant - 1) - 1)].clear();
            move = player.FindBestMove(without, game.SiteString);
        }
        if (!move || !AutoPlayer::PlayMove(scene->turn(), *move)) break;
        app.run(1200);  // the player takes a moment between words, and the blinks end
    }
    const std::int64_t score = game.Data.Public.TotalScore;
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::gameover::GameoverScene::NAME; }, 2000));
    app.run(1000);  // the best word is spelt out
    return score;
}

}  // namespace spectra::e2e::results
