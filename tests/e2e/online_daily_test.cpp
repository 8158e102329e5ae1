// Today's deal against the real service, through the real screens: the calendar button of the menu,
// a whole game by the computer player on the play screen, Submit, the place the service gives it, the
// day's list with its row marked; the service replays the game as verified, and a second game of the
// day (practice) is shown as practice, stored but never ranked. On SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <httplib.h>

#include "core/auto_player.h"
#include "core/daily_deal.h"
#include "core/game_history.h"
#include "core/replay.h"
#include "core/utility.h"
#include "kit/text_group.h"
#include "online_fixture.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/menu/menu.h"
#include "server/test_database.h"
#include "support/played_games.h"

namespace spectra::e2e::results {
namespace {

// From the menu's calendar button to the game-over screen, every word the computer player's best.
// startShot: a picture of the play screen as the deal starts, unless empty.
PublicRecord playTodaysDeal(ResultsApp& app, bool practice, const std::string& startShot = {}) {
    app.context().navigator().goTo<scenes::MenuScene>({.fadeMs = 200});
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::MenuScene::NAME; }));
    app.run(300);
    app.tap("dailyButton");
    if (practice) {
        EXPECT_TRUE(app.waitFor([&] { return app.alertShowing(); }));
        app.answerAlert("Practice");
    }
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::gameplay::GameplayScene::NAME; }, 2000));
    auto* scene = dynamic_cast<scenes::gameplay::GameplayScene*>(
        app.context().scenes().find(scenes::gameplay::GameplayScene::NAME));
    if (scene == nullptr) return {};
    app.run(500);
    if (!startShot.empty()) saveScreen(app, startShot);
    GameData& game = app.context().gameData();
    while (!scene->turn().gameEnded()) {
        const auto move = test::computerPlayer().FindBestMove(game.Data.TileStacks, game.SiteString);
        if (!move || !AutoPlayer::PlayMove(scene->turn(), *move)) break;
        app.run(1200);
    }
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::gameover::GameoverScene::NAME; }, 2000));
    app.run(1000);
    return game.Data.Public;
}

nlohmann::json dayList(const Service& service, const std::string& day) {
    httplib::Client client(service.site());
    const auto reply = client.Get("/services/leaderboard/getdaily?applicationid=1&day=" + day);
    if (!reply || reply->status != 200) return nullptr;
    return nlohmann::json::parse(reply->body, nullptr, false);
}

bool checked(engine::DisplayObject& row) {
    return row.findByName("highscores.cell.verified") != nullptr;
}

class OnlineTodaysDeal : public ::testing::TestWithParam<server::Dialect> {};

TEST_P(OnlineTodaysDeal, APlayedDailyGameReplaysAsVerifiedAndIsRankedOnTheDaysList) {
    server::testing::TestDatabase database(GetParam());
    ASSERT_TRUE(database.ready());
    Service service(GetParam() == server::Dialect::SQLite ? std::string() : database.url());
    ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = service.site()});
    const std::string day = utcDay(app.context().core().clock().unixSeconds());

    const bool pictures = GetParam() == server::Dialect::SQLite;
    const PublicRecord first = playTodaysDeal(app, false, pictures ? "screen-gameplay-daily.png" : "");
    ASSERT_EQ(first.Day, day);
    ASSERT_FALSE(first.Practice);
    ASSERT_GT(first.TotalScore, 0);
    EXPECT_EQ(app.text("gameover.kind"), scenes::gameover::DAILY_KIND);
    // The game replays here as it will on the service.
    const ReplayVerdict verdict = replayGame(test::wordList(), first);
    EXPECT_TRUE(verdict.verified) << verdict.reason;

    app.typeName("Ada");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }, 2000));
    const auto texts = app.overlayTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your game is 1st of 1 on today's deal."), texts.end())
        << ::testing::PrintToString(texts);
    if (pictures) {
        app.run(400);  // the alert fully in
        saveScreen(app, "screen-gameover-daily-place.png");
    }
    app.answerAlert("OK");
    ASSERT_TRUE(app.waitFor(
        [&] { return app.current() == "highscores" && app.find("highscores.onlineList") != nullptr; }, 2000));
    EXPECT_TRUE(app.highscores().showsDayList());
    engine::DisplayObject* row = app.find("highscores.onlineList")->findByName("highscores.row.1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textsUnder(*row), (std::vector<std::string>{"1.", "Ada", utility::FormatTime(first.TotalGameTime),
                                                          utility::CommaValue(first.TotalScore)}));
    EXPECT_TRUE(checked(*row)) << "the service replayed it";
    auto* name = dynamic_cast<kit::TextGroup*>(row->findByName("highscores.cell.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->mainText().style().color, app.context().theme().color("heading1")) << "the place is marked";
    if (pictures) saveScreen(app, "screen-highscores-daily-online.png");

    const auto list = dayList(service, day);
    ASSERT_TRUE(list.is_object()) << list.dump();
    ASSERT_EQ(list["Ranks"].size(), 1u);
    EXPECT_EQ(list["Ranks"][0]["Verified"], true);
    EXPECT_EQ(list["Ranks"][0]["Score"], first.TotalScore);

    // All of today's games: the same game, replayed there too.
    app.tap("highscores.switch.all");
    ASSERT_TRUE(app.waitFor([&] {
        engine::DisplayObject* shown = app.find("highscores.onlineList");
        return !app.highscores().showsDayList() && shown != nullptr &&
               shown->findByName("highscores.row.1") != nullptr;
    }));
    EXPECT_TRUE(checked(*app.find("highscores.onlineList")->findByName("highscores.row.1")));

    // The next game of the day is practice: stored, not ranked, and nothing to tell.
    const PublicRecord second = playTodaysDeal(app, true);
    ASSERT_TRUE(second.Practice);
    EXPECT_EQ(app.text("gameover.kind"), scenes::gameover::PRACTICE_KIND);
    app.typeName("Ada");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }, 2000));
    EXPECT_FALSE(app.alertShowing());
    EXPECT_EQ(app.highscores().activeTab(), 1) << "practice opens the table, as any game does";
    const auto after = dayList(service, day);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["Ranks"].size(), 1u);
    EXPECT_EQ(after["Ranks"][0]["Score"], first.TotalScore);

    // The history keeps both games, the day's place beside the counted one.
    const GameHistory history = HistoryFile(app.context().files()).Load();
    ASSERT_EQ(history.Games.size(), 2u);
    EXPECT_EQ(history.Games[0].Score, first.TotalScore);
    EXPECT_EQ(history.Games[0].Rank, 1);
    EXPECT_EQ(history.Games[0].Players, 1);
    EXPECT_TRUE(history.Games[1].Practice);
    EXPECT_FALSE(history.Games[1].Rank);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnlineTodaysDeal,
                         ::testing::Values(server::Dialect::SQLite, server::Dialect::PostgreSQL),
                         [](const ::testing::TestParamInfo<server::Dialect>& engine) {
                             return server::testing::engineName(engine.param);
                         });

}  // namespace
}  // namespace spectra::e2e::results
