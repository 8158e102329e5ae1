// The real game against the real service, headless: whole games played on the play screen, submitted
// from the game-over screen and found again on the Daily, Weekly and AllTime tabs; the device id the
// service issues to a device that has none of its own, fetched once and kept across runs; a game
// submitted while the service is down, kept and sent from the next run; and the ad unit of the
// server's --ads file in the game's ad manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/auto_player.h"
#include "core/utility.h"
#include "online_fixture.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/loading/loading.h"
#include "server/database.h"
#include "services/score_manager.h"
#include "support/real_games.h"

namespace spectra::e2e::results {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;

// From the menu's new game to the game-over screen (see online_fixture.h). Returns the final score.
std::int64_t playWholeGame(ResultsApp& app) {
    // As the menu's New Game: no kept play screen, no game in memory.
    app.context().scenes().remove(scenes::gameplay::GameplayScene::NAME);
    app.context().discardGameData();
    app.context().navigator().goTo<scenes::LoadingScene>({.fadeMs = 400}, {.isNewGame = true});
    return playOnToTheEnd(app);
}

// The rows of the online list once one has arrived for the tab.
std::vector<Row> onlineRows(ResultsApp& app, const char* tab) {
    app.tap(std::string("highscores.tab.") + tab);
    std::vector<Row> rows;
    app.waitFor(
        [&] {
            return app.find("highscores.onlineList") != nullptr || app.find("highscores.message") != nullptr;
        },
        2000);
    app.run(100);
    if (engine::DisplayObject* list = app.find("highscores.onlineList")) {
        for (int i = 1;; ++i) {
            engine::DisplayObject* row = list->findByName("highscores.row." + std::to_string(i));
            if (row == nullptr) break;
            rows.push_back(textsUnder(*row));
        }
    }
    return rows;
}

void shoot(ResultsApp& app, const std::string& file) {
    fs::create_directories(SPECTRA_ONLINE_SHOT_DIR);
    std::string why;
    EXPECT_TRUE(app.harness().screenshot((fs::path(SPECTRA_ONLINE_SHOT_DIR) / file).string(), &why)) << why;
}

std::optional<std::string> deviceIdOf(const DataDir& data) {
    const auto settings = readJson(data, "settings.json");
    if (!settings || !settings->contains("deviceId") || !(*settings)["deviceId"].is_string())
        return std::nullopt;
    return (*settings)["deviceId"].get<std::string>();
}

TEST(OnlineService, GamesFromTheGameOverScreenFillTheOnlineListsUnderTheDeviceIdTheServiceIssued) {
    Service service;
    DataDir data;
    // The platform's own identifier of the install is not one the service issued: the game asks for one.

    std::int64_t first = 0;
    std::string issued;
    {
        ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = service.site(), .data = &data});
        first = playWholeGame(app);
        ASSERT_GT(first, 0);
        ASSERT_EQ(app.current(), scenes::gameover::GameoverScene::NAME);
        // New Game asked the service for a deal, so the device has its id from the service already.
        ASSERT_TRUE(deviceIdOf(data));
        ASSERT_TRUE(fs::exists(data / "device_id"));
        EXPECT_EQ(data.read("device_id").find(*deviceIdOf(data)), std::string::npos)
            << "the platform's id went to the service";
        EXPECT_TRUE(app.context().gameData().Data.Public.Seed) << "the game played the deal the service issued";
        app.typeName("Ada <b>&</b>");
        app.tap("gameover.submit");
        ASSERT_TRUE(
            app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
        app.run(500);
        const auto id = deviceIdOf(data);
        ASSERT_TRUE(id);
        EXPECT_GE(id->size(), 16u);
        issued = *id;
        const Row expected{"1.", "Ada <b>&</b>",
                           utility::FormatTime(app.context().scoreManager().scores().Ranks[0].PlayTime),
                           utility::CommaValue(first)};
        for (const char* tab : {"Daily", "Weekly", "AllTime"}) {
            SCOPED_TRACE(tab);
            const auto rows = onlineRows(app, tab);
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], expected);
            EXPECT_NE(app.find("highscores.onlineList")->findByName("highscores.cell.verified"), nullptr)
                << "the service replayed the deal it issued";
            shoot(app, std::string("online-") + tab + ".png");
        }
    }

    // The next run, on a phone of the same family, keeps the id it was given and shows the server's ad unit.
    {
        ResultsApp app({.profile = "iphone", .site = service.site(), .data = &data});
        ASSERT_TRUE(app.waitFor([&] { return app.context().adManager().configured(); }, 2000));
        EXPECT_EQ(app.context().adManager().configuration()->UnitId, AD_UNIT);
        const std::int64_t second = playWholeGame(app);
        ASSERT_GT(second, 0);
        app.tap("gameover.submit");
        ASSERT_TRUE(
            app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
        EXPECT_EQ(deviceIdOf(data), issued);
        // One row per device: both games arrived under the one id, and the better one is listed.
        const auto rows = onlineRows(app, "AllTime");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][3], utility::CommaValue(std::max(first, second)));
        EXPECT_EQ(rows[0][1], second > first ? scenes::gameover::SIMULATOR_PLAYER_NAME : "Ada <b>&</b>");
    }
}

// A game the service did not deal (none answered New Game: here, the device had its deal for the
// hour) is told before Submit that it stays local, and after it that it is not on the lists.
TEST(OnlineService, AGameDealtOnTheDeviceIsToldItStaysLocal) {
    Service service({}, {"--deal-rate", "1"});
    DataDir data;
    ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = service.site(), .data = &data});
    ASSERT_GT(playWholeGame(app), 0);
    EXPECT_TRUE(app.context().gameData().Data.Public.Seed);
    EXPECT_EQ(app.text("gameover.kind"), "") << "a deal of the service's own says nothing";
    app.typeName("Ann");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));

    ASSERT_GT(playWholeGame(app), 0);
    EXPECT_TRUE(app.context().gameData().Data.Public.Deal) << "dealt on the device";
    EXPECT_EQ(app.text("gameover.kind"), scenes::gameover::LOCAL_KIND);
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }, 3000));
    const auto texts = app.overlayTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), scenes::gameover::NOT_RANKED_TEXT), texts.end())
        << ::testing::PrintToString(texts);
    app.answerAlert("OK");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
    EXPECT_EQ(app.context().scoreManager().Count(), 2u) << "both games are in the local table";
    EXPECT_EQ(onlineRows(app, "AllTime").size(), 1u) << "only the first game is on the lists";
}

// Offline (the service named does not answer) the game is dealt on the device, as ever, and says it stays local.
TEST(OnlineService, OfflineAGameIsDealtOnTheDeviceAndToldItStaysLocal) {
    ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = refusedSite()});
    ASSERT_GT(playWholeGame(app), 0);
    EXPECT_TRUE(app.context().gameData().Data.Public.Deal);
    EXPECT_EQ(app.text("gameover.kind"), scenes::gameover::LOCAL_KIND);
}

// The service goes down between New Game and Submit: the game is kept and the player told so; the
// next run sends it once the service is back, and it is on the lists. A run closed before it heard the
// service's answer sends it again, and the service knows it as the game it holds: still one game.
TEST(OnlineService, AGameSubmittedWhileTheServiceIsDownReachesTheListsWhenItIsBackAndOnlyOnce) {
    Service service;
    DataDir data;
    const AppOptions options{.width = 320, .height = 480, .scale = 2, .site = service.site(), .data = &data};
    std::int64_t score = 0;
    {
        ResultsApp app(options);
        score = playWholeGame(app);
        ASSERT_GT(score, 0);
        ASSERT_TRUE(app.context().gameData().Data.Public.Seed) << "the deal came from the service";
        ASSERT_EQ(service.process.stop(), 0);
        app.typeName("Ida");
        app.tap("gameover.submit");
        ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }, 3000));
        const auto texts = app.overlayTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), scenes::gameover::KEPT_TEXT), texts.end())
            << ::testing::PrintToString(texts);
        app.answerAlert("OK");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 3000));
        EXPECT_EQ(app.context().scoreManager().unsent(), 1u);
    }
    ASSERT_TRUE(fs::exists(data / services::UNSENT_SCORES_FILE));
    const std::string kept = data.read(services::UNSENT_SCORES_FILE);

    ASSERT_TRUE(service.startAgain());
    {
        ResultsApp app(options);
        ASSERT_TRUE(app.waitFor([&] { return !fs::exists(data / services::UNSENT_SCORES_FILE); }, 3000))
            << "sent as the game starts, with no Submit";
        app.showHighscores();
        const auto rows = onlineRows(app, "AllTime");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][1], "Ida");
        EXPECT_EQ(rows[0][3], utility::CommaValue(score));
        EXPECT_TRUE(app.context().log().contains("no error, rank added"));
    }

    data.write(services::UNSENT_SCORES_FILE, kept);
    {
        ResultsApp app(options);
        ASSERT_TRUE(app.waitFor([&] { return !fs::exists(data / services::UNSENT_SCORES_FILE); }, 3000));
        // The service's first answer, repeated: not "the game goes on from one this device sent".
        EXPECT_TRUE(app.context().log().contains("no error, rank added"));
        EXPECT_EQ(app.context().scoreManager().Count(), 1u);
    }
    const auto database = server::openConnection("sqlite:" + (service.folder.path() / "leaderboard.db").string());
    const auto stored = database->query("SELECT COUNT(*) FROM games WHERE name = $1", {std::string("Ida")});
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].integer(0), 1) << "the service holds the game once";
}

}  // namespace
}  // namespace spectra::e2e::results
