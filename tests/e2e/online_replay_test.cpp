// Watching a listed game in the game: a row of an online list of the real service opens the replay,
// which fetches the game by its id and replays it word by word on the board and the column (play,
// pause, a step either way, the score building up); a row the service did not replay says so.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>

#include "core/daily_deal.h"
#include "core/json_document.h"
#include "core/utility.h"
#include "online_fixture.h"
#include "scenes/intro/intro.h"
#include "scenes/replay/replay_scene.h"
#include "support/real_games.h"

namespace spectra::e2e::results {
namespace {

using scenes::replay::ReplayScene;

std::string field(const httplib::Result& reply, const char* key) {
    if (!reply) return {};
    const auto body = nlohmann::json::parse(reply->body, nullptr, false);
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}

// The computer player's game on a deal the service issued, sent from a device it issued.
PublicRecord submitted(httplib::Client& client, const std::string& name, std::uint32_t seed) {
    const std::string device = field(client.Get("/services/utility/generateDeviceId?applicationId=1&market=1"), "DeviceId");
    const auto deal = seedFromText(field(client.Post("/services/leaderboard/newDeal",
                                                     nlohmann::json{{"applicationId", 1}, {"deviceId", device}}.dump(),
                                                     "application/json"),
                                         "Seed"));
    EXPECT_TRUE(deal);
    const std::optional<std::string> noDay;
    const PublicRecord game = test::playedGame(seed, noDay, deal.value_or(0));
    const auto reply = client.Post("/services/leaderboard/submitData",
                                   encodeDocument(test::submissionBody(device, name, toJson(game))), "application/json");
    EXPECT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no answer");
    return game;
}

ReplayScene& replayOf(ResultsApp& app) {
    return *dynamic_cast<ReplayScene*>(app.context().scenes().find(ReplayScene::NAME));
}

// The stacks the board draws dimmed: those of the word on the column.
std::vector<int> dimmedStacks(const ReplayScene& replay) {
    std::vector<int> dimmed;
    for (int stack = 1; stack <= STACK_COUNT; ++stack) {
        const engine::CachedPicture* picture = replay.board().picture(stack);
        if (picture != nullptr && picture->alpha < 1) dimmed.push_back(stack);
    }
    return dimmed;
}

TEST(OnlineReplay, ARowOfTheListsReplaysItsGameWordByWordAsTheServiceReplayedIt) {
    Service service;
    httplib::Client client(service.site());
    const PublicRecord game = submitted(client, "Watched", 31);
    ASSERT_GE(game.Words.size(), 3u);

    // A phone: the advert band above the title, the back arrow below.
    ResultsApp app({.profile = "iphone", .site = service.site()});
    // The whole game plays for longer than the intro's logo: its end must not come in the middle.
    ASSERT_TRUE(app.waitFor([&] { return app.current() != scenes::IntroScene::NAME && !app.context().scenes().isTransitioning(); }, 2000));
    app.showHighscores();
    app.tap("highscores.tab.AllTime");
    ASSERT_TRUE(app.waitFor([&] { return app.find("highscores.watch.1") != nullptr; }, 2000));
    app.tap("highscores.watch.1");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == ReplayScene::NAME && replayOf(app).hasGame(); }, 3000));
    ReplayScene& replay = replayOf(app);
    app.run(500);
    EXPECT_EQ(replay.turns(), game.Words.size());
    EXPECT_EQ(app.text("replay.name"), "Watched");
    EXPECT_EQ(app.text("replay.turn"), "The deal");
    EXPECT_EQ(app.text("replay.score"), "Score 0");
    EXPECT_TRUE(dimmedStacks(replay).empty());
    EXPECT_FALSE(replay.column().showsLetter(1));

    // Step on: each word lies on its column over the board it found, its tiles dimmed there.
    std::int64_t total = 0;
    for (std::size_t k = 1; k <= 2; ++k) {
        app.tap("replay.next");
        app.run(100);
        const WordRecord& w = game.Words[k - 1];
        total += w.Value;
        EXPECT_EQ(replay.turn(), k);
        EXPECT_EQ(app.text("replay.turn"), "Word " + std::to_string(k) + " of " + std::to_string(game.Words.size()) +
                                               ": " + w.Word + "  " + utility::CommaValue(w.Value));
        EXPECT_EQ(app.text("replay.score"), "Score " + utility::CommaValue(total));
        std::vector<int> stacks = *w.Stacks;
        std::sort(stacks.begin(), stacks.end());
        EXPECT_EQ(dimmedStacks(replay), stacks);
        for (int site = 1; site <= SITE_COUNT; ++site)
            EXPECT_EQ(replay.column().showsLetter(site), site <= static_cast<int>(w.Word.size())) << site;
        // The board is the one the word found: its tiles on the tops of the word's stacks.
        for (std::size_t i = 0; i < w.Word.size(); ++i) {
            const kit::TileView* top = replay.board().topTile((*w.Stacks)[i]);
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->options()->character.value_or(""), std::string(1, w.Word[i]));
        }
    }
    // Everything of the replay inside the screen and below the advert band.
    const float band = app.context().advertBottom();
    for (const char* part : {"replay.board", "replay.column", "replay.title", "replay.back", "replay.next"}) {
        const engine::Bounds b = app.find(part)->contentBounds();
        EXPECT_TRUE(b.xMin >= 0 && b.xMax <= app.context().contentWidth() && b.yMin >= band &&
                    b.yMax <= app.context().contentHeight())
            << part;
    }
    saveScreen(app, "screen-replay.png");
    // The word of the turn says what it means.
    app.tap("replay.turn");
    ASSERT_TRUE(app.waitFor([&] {
        engine::DisplayObject* card = app.find("definition");
        return card != nullptr && card->isVisible && card->alpha == 1;
    }));
    const std::vector<std::string> card = textsUnder(*app.find("definition"));
    ASSERT_FALSE(card.empty());
    EXPECT_EQ(card[0], game.Words[1].Word);
    app.tap("definition");
    app.run(500);
    app.tap("replay.back");
    app.run(100);
    EXPECT_EQ(replay.turn(), 1u);

    // Play goes on by itself to the last word, where the score is the game's, and stops.
    app.tap("replay.play");
    EXPECT_TRUE(replay.isPlaying());
    ASSERT_TRUE(app.waitFor([&] { return replay.turn() == replay.turns(); }, 60 * 2 * static_cast<int>(game.Words.size())));
    app.run(2000);
    EXPECT_FALSE(replay.isPlaying());
    EXPECT_EQ(replay.turn(), game.Words.size());
    EXPECT_EQ(app.text("replay.score"), "Score " + utility::CommaValue(game.TotalScore));
    // Pause holds the turn.
    app.tap("replay.play");
    app.run(100);
    ASSERT_TRUE(replay.isPlaying());
    EXPECT_EQ(replay.turn(), 0u) << "Play from the end starts from the deal";
    app.tap("replay.play");
    const std::size_t held = replay.turn();
    app.run(3000);
    EXPECT_FALSE(replay.isPlaying());
    EXPECT_EQ(replay.turn(), held);

    // The back control returns to the list it came from.
    app.tap("backControl");
    EXPECT_TRUE(app.waitFor([&] { return app.current() == scenes::highscores::HighscoresScene::NAME; }, 1000));
}

TEST(OnlineReplay, ARowTheServiceDidNotReplayOrThatNamesNoGameSaysItCannotBeWatched) {
    TopListServer server;
    server.answer("AllTime", {200, R"({"Category": 3, "Ranks": [)"
                                   R"({"Name": "Old", "PlayTime": 1000, "Score": 90, "Verified": true},)"
                                   R"({"Name": "Plain", "PlayTime": 1000, "Score": 80, "Id": 7},)"
                                   R"({"Name": "Gone", "PlayTime": 1000, "Score": 70, "Verified": true, "Id": 8}]})"});
    ResultsApp app({.width = 320, .height = 480, .scale = 2, .site = server.site()});
    app.showHighscores();
    app.tap("highscores.tab.AllTime");
    ASSERT_TRUE(app.waitFor([&] { return app.find("highscores.watch.3") != nullptr; }, 2000));
    for (const char* row : {"highscores.watch.1", "highscores.watch.2"}) {
        SCOPED_TRACE(row);
        app.tap(row);
        app.run(300);
        EXPECT_EQ(app.current(), scenes::highscores::HighscoresScene::NAME);
        ASSERT_TRUE(app.alertShowing());
        app.answerAlert("OK");
        app.run(300);
    }
    // A replayed row whose game the service no longer gives: the replay says so.
    app.tap("highscores.watch.3");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == ReplayScene::NAME; }, 1000));
    ASSERT_TRUE(app.waitFor([&] { return !app.text("replay.message").empty(); }, 2000));
    EXPECT_EQ(app.text("replay.message"), scenes::replay::CANNOT_WATCH_MESSAGE);
    EXPECT_FALSE(replayOf(app).hasGame());
}

}  // namespace
}  // namespace spectra::e2e::results
