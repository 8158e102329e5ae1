// The game-over screen in the real game: what it shows of a finished game, the best word laid out
// tile by tile, Submit (the name, the stored table, the leaderboard, waiting for the submission before
// the high scores follow) and the back control that leaves without submitting.
#include <gtest/gtest.h>

#include "core/utility.h"
#include "engine/image.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "kit/text_group.h"
#include "kit/tile_view.h"
#include "results_fixture.h"
#include "scenes/gameover/gameover_scene.h"
#include "scenes/menu/menu.h"
#include "support/leaderboard_server.h"

namespace spectra::e2e::results {
namespace {

using spectra::test::LeaderboardServer;

// Label and value of every statistics row, in order.
std::vector<std::pair<std::string, std::string>> statisticsShown(ResultsApp& app) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The rows are numbered from 1 without gaps, so the first name that is not found ends the
    // list. The loop needs no row count, and a missing row in the middle would cut off everything
    // after it and show as a difference in the comparison.
    for (int i = 1;; ++i) {
        engine::DisplayObject* row = app.find("gameover.statistic." + std::to_string(i));
        if (row == nullptr) break;
        const auto texts = textsUnder(*row);
        // ADD_FAILURE records the failure and goes on. ASSERT_EQ cannot be used here because it
        // returns without a value, which a function returning a vector does not allow. The odd row
        // is left out of the result.
        if (texts.size() != 2) ADD_FAILURE() << "row " << i << " has " << texts.size() << " texts";
        if (texts.size() == 2) rows.emplace_back(texts[0], texts[1]);
    }
    return rows;
}

// Returns -1 when the group is missing or is no Group, so that a missing group is not mistaken for
// one that is there with no tiles yet, which gives 0.
int bestTiles(ResultsApp& app) {
    auto* group = dynamic_cast<engine::Group*>(app.find("gameover.bestWord"));
    return group == nullptr ? -1 : static_cast<int>(group->numChildren());
}

TEST(GameOverScreen, ShowsTheScoreTimeAndStatisticsOfTheGame) {
    ResultsApp app;
    // 185162.43 ms are 185 whole seconds, which show as 00:03:05; the fraction is dropped.
    PublicRecord game = finishedGame(1234, 185162.43);
    app.showGameOver(game);
    ASSERT_EQ(app.current(), "gameover");

    EXPECT_EQ(app.text("gameover.score"), "1234");  // plain digits the first time
    EXPECT_EQ(app.text("gameover.time"), "00:03:05");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Words Created", "7"},      {"Characters Remaining", "94"},
        {"Total Matching", "3"},     {"Total Alternating", "2"},
        {"Total Two + Two", "1"},    {"Total Unique", "4"},
        {"Total Blues Used", "5"},   {"Total Reds Used", "6"},
        {"Total Greens Used", "7"},  {"Total Yellows Used", "8"},
        {"Total Purples Used", "5"}, {"2 Letter Words", "1"},
        {"3 Letter Words", "2"},     {"4 Letter Words", "1"},
        {"5 Letter Words", "1"},     {"6 Letter Words", "0"},
        {"7 Letter Words", "1"},     {"8 Letter Words", "0"},
        {"9 Letter Words", "0"},     {"10 Letter Words", "0"},
        {"11 Letter Words", "1"},    {"Average Time", utility::FormatTime(185162.43 / 7)},
    };
    EXPECT_EQ(statisticsShown(app), expected);
    // The expected average above comes from the same formatter the test links against, so it is
    // pinned here as text: 185162.43 / 7 is about 26451.8 ms, or 26 whole seconds.
    EXPECT_EQ(expected.back().second, "00:00:26");

    // Rows 18 apart, with one empty row before rows 3, 7 and 12.
    auto rowY = [&](int i) {
        return app.find("gameover.statistic." + std::to_string(i))->contentBounds().center().y;
    };
    EXPECT_NEAR(rowY(2) - rowY(1), 18, 0.5);
    // 36 is two steps of 18: the row itself and the empty one before it.
    EXPECT_NEAR(rowY(3) - rowY(2), 36, 0.5);
    EXPECT_NEAR(rowY(7) - rowY(6), 36, 0.5);
    EXPECT_NEAR(rowY(12) - rowY(11), 36, 0.5);
    EXPECT_NEAR(rowY(13) - rowY(12), 18, 0.5);

    // The rows scroll inside the frame, with 50 units of room after the last.
    auto* rows = dynamic_cast<engine::ScrollView*>(app.find("gameover.statistics"));
    ASSERT_NE(rows, nullptr);
    const float contentHeight = rows->content().localBounds().yMax;
    // The scroll range is what does not fit: the height of the rows plus the 50 units of room,
    // less the height of the visible frame.
    EXPECT_NEAR(rows->maxScroll(), contentHeight + 50 - rows->height(), 1);
    const engine::Vec2 middle = rows->contentBounds().center();
    app.harness().wheel(middle.x, middle.y, 30);  // the desktop's wheel scrolls them
    // The wheel moves by its full 30 units unless the range is shorter, in which case it stops at
    // the end.
    EXPECT_FLOAT_EQ(rows->scrollY(), std::min(30.0f, rows->maxScroll()));
    // Without this check a list that cannot scroll at all would pass, since the minimum above
    // would then be 0.
    EXPECT_GT(rows->scrollY(), 0);
    app.harness().wheel(middle.x, middle.y, -30);
    for (const char* label : {"gameover.label.Score", "gameover.label.Time", "gameover.label.Best Word",
                              "gameover.label.Player", "gameover.statisticsHeading"}) {
        EXPECT_NE(app.find(label), nullptr) << label;
    }
}

TEST(GameOverScreen, BestWordGrowsOneTilePerFiftyMilliseconds) {
    ResultsApp app;
    // Eleven letters with every colour and every site type among them.
    PublicRecord game = finishedGame(900, 60000, "STRAWBERRYS", "RGBYPRGBYPR", "01234000000");
    app.context().navigator().goTo<scenes::gameover::GameoverScene>({}, {.record = game});
    EXPECT_EQ(bestTiles(app), 0);
    app.harness().advance(49);
    EXPECT_EQ(bestTiles(app), 0);
    app.harness().advance(2);
    EXPECT_EQ(bestTiles(app), 1);
    app.harness().advance(50 * 5);
    EXPECT_EQ(bestTiles(app), 6);
    app.harness().advance(50 * 4 + 48);
    EXPECT_EQ(bestTiles(app), 10);
    app.harness().advance(2);  // 551 ms: complete
    EXPECT_EQ(bestTiles(app), 11);
    app.harness().advance(500);
    EXPECT_EQ(bestTiles(app), 11);

    const TileColor colours[] = {TileColor::Red, TileColor::Green, TileColor::Blue, TileColor::Yellow,
                                 TileColor::Purple};
    const SiteType sites[] = {SiteType::Normal, SiteType::DoubleLetter, SiteType::TripleLetter,
                              SiteType::DoubleWord, SiteType::TripleWord};
    float previousX = 0;
    for (int n = 1; n <= 11; ++n) {
        auto* tile = dynamic_cast<kit::TileView*>(app.find("gameover.bestTile." + std::to_string(n)));
        ASSERT_NE(tile, nullptr) << n;
        const kit::TileOptions& o = *tile->options();
        const auto i = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(o.type, kit::TileKind::Tile);
        EXPECT_EQ(o.character, std::string(1, game.Statistics.BestWord->Word[i]));
        EXPECT_EQ(o.color, colours[i % 5]) << n;
        EXPECT_EQ(o.siteState, sites[i < 5 ? i : 0]) << n;
        EXPECT_EQ(o.tileState, kit::TileState::Rest);
        EXPECT_FALSE(o.showShadow);
        EXPECT_FLOAT_EQ(tile->xScale, 0.755f);
        if (n > 1) {
            EXPECT_FLOAT_EQ(tile->x - previousX, 23);
        }
        previousX = tile->x;
    }
}

TEST(GameOverScreen, ALaterGameShowsItsOwnNumbersWithCommas) {
    // Declared before the app, so it is destroyed after it and is still there while the app shuts
    // down.
    LeaderboardServer server;
    ResultsApp app({.site = server.site()});
    PublicRecord first = finishedGame(1234, 185162.43);
    app.showGameOver(first);
    app.typeName("Ann");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));

    // The screen is kept; the next game is another record.
    PublicRecord second = finishedGame(56789, 3723000, "JAZZ", "PPPP", "0000");
    // Three words make the average easy to follow: 3723000 / 3 = 1241000 ms, which is 20 minutes
    // and 41 seconds. The whole time of 3723 seconds is 01:02:03.
    second.Statistics.TotalWords = 3;
    app.showGameOver(second);
    EXPECT_EQ(app.text("gameover.score"), "56,789");
    EXPECT_EQ(app.text("gameover.time"), "01:02:03");
    EXPECT_EQ(statisticsShown(app).front(), (std::pair<std::string, std::string>{"Words Created", "3"}));
    EXPECT_EQ(statisticsShown(app).back().second, "00:20:41");
    // Four tiles at 50 ms each are complete after 200 ms, so 300 is enough for the whole word.
    app.run(300);
    auto* tile = dynamic_cast<kit::TileView*>(app.find("gameover.bestTile.1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->options()->character, "J");
    // The word has four letters; a fifth tile could only be left over from the visit before.
    EXPECT_EQ(app.find("gameover.bestTile.5"), nullptr);
    // The name field offers the name submitted last, and Submit is enabled again.
    EXPECT_EQ(dynamic_cast<engine::TextField*>(app.find("gameover.name"))->text(), "Ann");
    EXPECT_TRUE(app.gameover().submitEnabled());
}

TEST(GameOverScreen, SubmitStoresTheGameAndWaitsForTheLeaderboardBeforeLeaving) {
    LeaderboardServer server;
    server.answerSubmissionWith({200, "", true});  // held until released
    ResultsApp app({.site = server.site()});
    EXPECT_EQ(app.context().settings().getGuestGames(), 0);
    PublicRecord game = finishedGame(4321, 200000.5);
    app.showGameOver(game);
    EXPECT_EQ(dynamic_cast<engine::TextField*>(app.find("gameover.name"))->text(), "");
    app.typeName("Zoe");
    app.tap("gameover.submit");

    // Stored at once: the name, the table with the version the app reports, the guest count.
    EXPECT_FALSE(app.gameover().submitEnabled());
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Image*>(app.find("gameover.submit"))->alpha, 0.3f);
    EXPECT_EQ(app.context().settings().getPlayerName(), "Zoe");
    EXPECT_EQ(app.context().settings().getGuestGames(), 1);
    const auto table = readJson(app.data(), "localScores.json");
    ASSERT_TRUE(table);
    ASSERT_EQ((*table)["Ranks"].size(), 1u);
    const auto& rank = (*table)["Ranks"][0];
    EXPECT_EQ(rank["Name"], "Zoe");
    EXPECT_EQ(rank["Score"], 4321);
    EXPECT_EQ(rank["PlayTime"], 200000.5);
    EXPECT_EQ(rank["Data"]["ApplicationVersion"], app.context().device().appVersion);
    EXPECT_FALSE(app.context().device().appVersion.empty());
    // The screen's own copy of the game: it holds no pointer into the game it came from.
    EXPECT_EQ(app.gameover().record().ApplicationVersion, app.context().device().appVersion);

    // Waiting for the service: still here, spinner up, Submit dead.
    ASSERT_TRUE(app.waitFor([&] { return !server.requestsTo("/services/leaderboard/submitData").empty(); }));
    app.run(3000);
    EXPECT_EQ(app.current(), "gameover");
    EXPECT_TRUE(app.context().ui().isBusy());
    EXPECT_TRUE(app.context().navigator().isNavigating() == false);
    app.tap("gameover.submit");
    app.run(100);

    server.release();
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    const auto submissions = server.requestsTo("/services/leaderboard/submitData");
    ASSERT_EQ(submissions.size(), 1u);  // the second press found the button disabled
    const auto body = nlohmann::json::parse(submissions[0].body);
    EXPECT_EQ(body["name"], "Zoe");
    EXPECT_EQ(body["gameData"]["TotalScore"], 4321);
    EXPECT_EQ(body["gameData"]["ApplicationVersion"], app.context().device().appVersion);
    EXPECT_EQ(app.context().scoreManager().Count(), 1u);
    EXPECT_FALSE(app.context().ui().isBusy());  // the local tab is shown: nothing to wait for
}

TEST(GameOverScreen, TwoQuickPressesSubmitOnce) {
    LeaderboardServer server;
    ResultsApp app({.site = server.site()});
    PublicRecord game = finishedGame(700, 90000);
    app.showGameOver(game);
    app.typeName("Max");
    app.tap("gameover.submit");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    // Half a second more on the high scores, so that a second submission would have had time to
    // show up before the counting.
    app.run(500);
    EXPECT_EQ(server.requestsTo("/services/leaderboard/submitData").size(), 1u);
    EXPECT_EQ(app.context().scoreManager().Count(), 1u);
    // The guest count goes up with the submission, so a doubled press would also show here.
    EXPECT_EQ(app.context().settings().getGuestGames(), 1);
}

// With no service named the game stays local without a word; one that cannot be reached keeps the
// game for later, and says so.
TEST(GameOverScreen, SubmitWithoutAServiceStillStoresAndLeaves) {
    for (const std::string& site : {std::string(), refusedSite()}) {
        SCOPED_TRACE(site.empty() ? "no service" : "refused");
        ResultsApp app({.site = site});
        PublicRecord game = finishedGame(800, 1000);
        app.showGameOver(game);
        app.typeName("Kim");
        app.tap("gameover.submit");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores" || app.alertShowing(); }));
        EXPECT_EQ(app.alertShowing(), !site.empty());
        if (!site.empty()) {
            const auto texts = app.overlayTexts();
            EXPECT_NE(std::find(texts.begin(), texts.end(), scenes::gameover::KEPT_TEXT), texts.end());
            app.answerAlert("OK");
            ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
        }
        EXPECT_EQ(app.context().scoreManager().Count(), 1u);
        EXPECT_EQ(app.context().scoreManager().unsent(), site.empty() ? 0u : 1u);
    }
}

TEST(GameOverScreen, NamesTheSubmissionNeeds) {
    struct Case {
        const char* typed;
        bool submits;
        std::string stored = {};   // as the lists show it; empty: as typed
        std::string refusal = {};  // the alert's text for a name that cannot be used; empty: a missing name
    };
    for (const Case& c : {Case{"", false}, Case{"   ", false}, Case{"Zoë Ünl 名", true}, Case{"Jo\u0308rg ", true, "Jörg"},
                         Case{"Ad\u200Ba", false, "", "This name cannot be used: the name holds an invisible format character."},
                         Case{"\u202Eada", false, "", "This name cannot be used: the name holds an invisible format character."}}) {
        SCOPED_TRACE(std::string("name '") + c.typed + "'");
        LeaderboardServer server;
        ResultsApp app({.site = server.site()});
        PublicRecord game = finishedGame(500, 30000);
        app.showGameOver(game);
        app.typeName(c.typed);
        app.tap("gameover.submit");
        app.run(200);
        if (c.submits) {
            ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
            const std::string stored = c.stored.empty() ? c.typed : c.stored;
            EXPECT_EQ(app.context().scoreManager().scores().Ranks.at(0).Name, stored);
            EXPECT_EQ(app.context().settings().getPlayerName(), stored);
            continue;
        }
        // The alert, and nothing else: no table, no request, the button still enabled.
        ASSERT_TRUE(app.alertShowing());
        const auto shown = app.overlayTexts();
        const std::vector<std::string> alert =
            c.refusal.empty() ? std::vector<std::string>{"Missing Name", "Please enter the player name before pressing submit.", "Ok"}
                              : std::vector<std::string>{"Name", c.refusal, "Ok"};
        for (const std::string& expected : alert) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
        }
        app.answerAlert("Ok");
        EXPECT_FALSE(app.alertShowing());
        EXPECT_TRUE(app.gameover().submitEnabled());
        EXPECT_EQ(app.current(), "gameover");
        EXPECT_FALSE(std::filesystem::exists(app.dataDir() / "localScores.json"));
        EXPECT_EQ(app.context().settings().getGuestGames(), 0);
        EXPECT_TRUE(server.requests().empty());
        // Typing a name afterwards submits.
        app.typeName("Lee");
        app.tap("gameover.submit");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
        EXPECT_EQ(app.context().scoreManager().scores().Ranks.at(0).Name, "Lee");
    }
}

// Leaving by the back control or the back key asks first; each answer of the question.
TEST(GameOverScreen, LeavingWithoutSubmitAsksFirst) {
    enum class Way { BackControl, BackKey };
    struct Case {
        Way way;
        const char* answer;  // a button, "return" or "back"
        const char* screen;  // where the player ends up
        bool stored;
    };
    // "Leave" leads to different places: the back control goes on to the high scores, the back key
    // to the menu. In the open question the back key stands for Cancel and the return key for Save
    // Score, and saving ends at the high scores whichever way the question was opened.
    for (const Case c : {Case{Way::BackControl, "Leave", "highscores", false},
                         Case{Way::BackKey, "Leave", "menu", false},
                         Case{Way::BackControl, "Cancel", "gameover", false},
                         Case{Way::BackKey, "back", "gameover", false},
                         Case{Way::BackKey, "return", "highscores", true},
                         Case{Way::BackControl, "Save Score", "highscores", true}}) {
        SCOPED_TRACE(std::string(c.way == Way::BackKey ? "back key, " : "back control, ") + c.answer);
        LeaderboardServer server;
        ResultsApp app({.site = server.site()});
        // Saving from the question needs a name, and nothing is typed in this test. The stored
        // name is what the field offers, so the two saving cases do not end in the alert for a
        // missing name.
        app.context().settings().SetPlayerName("Old");
        PublicRecord game = finishedGame(600, 40000);
        app.showGameOver(game);
        if (c.way == Way::BackKey) {
            app.harness().key("back");
        } else {
            app.tap("backControl");
        }
        app.run(300);
        ASSERT_TRUE(app.alertShowing());
        ASSERT_EQ(app.current(), "gameover");
        const auto shown = app.overlayTexts();
        // The title tells this question from the other alert of the screen, the one for a missing
        // name.
        EXPECT_NE(std::find(shown.begin(), shown.end(), scenes::gameover::LEAVE_TITLE), shown.end());
        const std::string answer = c.answer;
        // These two answers are keys; the others are labels of buttons in the alert.
        if (answer == "return" || answer == "back") {
            app.harness().key(answer);
            app.run(100);
        } else {
            app.answerAlert(answer);
        }
        // Both conditions are needed. For Cancel the screen is the right one from the start, so
        // the screen alone would be satisfied before the question has closed.
        EXPECT_TRUE(app.waitFor([&] { return app.current() == c.screen && !app.alertShowing(); }));
        // A further half second catches a change of screen that comes late, after the wait was
        // already satisfied.
        app.run(500);
        EXPECT_EQ(app.current(), c.screen);
        EXPECT_EQ(app.context().scoreManager().Count(), c.stored ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(app.dataDir() / "localScores.json"), c.stored);
        if (!c.stored) {
            EXPECT_EQ(app.context().settings().getGuestGames(), 0);
            EXPECT_TRUE(server.requestsTo("/services/leaderboard/submitData").empty());
        }
        if (std::string(c.screen) != "gameover") {
            // Nothing of the visit stays behind for the next one.
            EXPECT_EQ(app.find("gameover.name"), nullptr);
            EXPECT_EQ(app.find("gameover.statistics"), nullptr);
            // 0 and not -1: the group for the best word stays with the kept screen, and just its
            // tiles are taken away.
            EXPECT_EQ(bestTiles(app), 0);
        }
    }
}

// A phone's back key first puts its on-screen keyboard away.
TEST(GameOverScreen, TheFirstBackKeyOnlyPutsTheKeyboardAway) {
    ResultsApp app({.profile = "android", .site = {}});
    PublicRecord game = finishedGame(600, 40000);
    app.showGameOver(game);
    app.typeName("Una");
    app.harness().key("back");
    app.run(300);
    EXPECT_EQ(app.current(), "gameover");
    EXPECT_FALSE(app.alertShowing());
    app.harness().key("back");
    app.run(300);
    EXPECT_TRUE(app.alertShowing());
}

// With a keyboard the name is typed at once, over last time's, and Enter sends it; a phone keeps
// its on-screen keyboard down until the field is touched.
TEST(GameOverScreen, TheNameFieldIsReadyForTheKeyboardAndEnterSubmits) {
    {
        ResultsApp phone({.profile = "android", .site = {}});
        PublicRecord game = finishedGame(600, 40000);
        phone.showGameOver(game);
        EXPECT_FALSE(dynamic_cast<engine::TextField*>(phone.find("gameover.name"))->hasFocus());
    }
    LeaderboardServer server;
    ResultsApp app({.site = server.site()});
    app.context().settings().SetPlayerName("Old");
    PublicRecord game = finishedGame(640, 41000);
    app.showGameOver(game);
    auto* field = dynamic_cast<engine::TextField*>(app.find("gameover.name"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    app.app().injectText("Eve");
    app.harness().frame();
    EXPECT_EQ(field->text(), "Eve");
    app.harness().key("return");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    EXPECT_EQ(app.context().settings().getPlayerName(), "Eve");
    EXPECT_EQ(app.context().scoreManager().Count(), 1u);
}

// Once submitted, the game is safe: both ways leave at once, the back key to the menu.
TEST(GameOverScreen, AfterSubmitLeavingDoesNotAsk) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back control");
        LeaderboardServer server;
        // The reply is held so that the screen is still waiting when the player leaves. A quick
        // answer would move on to the high scores by itself and hide what the back control does.
        server.answerSubmissionWith({200, "", true});
        ResultsApp app({.site = server.site()});
        PublicRecord game = finishedGame(650, 45000);
        app.showGameOver(game);
        app.typeName("Ida");
        app.tap("gameover.submit");
        ASSERT_TRUE(
            app.waitFor([&] { return !server.requestsTo("/services/leaderboard/submitData").empty(); }));
        if (byKey) {
            app.harness().key("back");
        } else {
            app.tap("backControl");
        }
        app.run(300);
        EXPECT_FALSE(app.alertShowing());
        EXPECT_EQ(app.current(), byKey ? "menu" : "highscores");
        // The held request has to end before the server and the app go away; the wait for no
        // pending submission makes sure of it.
        server.release();
        EXPECT_TRUE(app.waitFor([&] { return app.context().scoreManager().pending() == 0; }));
    }
}

// The name field takes no more bytes than the service accepts, and cuts on a whole character.
TEST(GameOverScreen, TheNameFieldHoldsAtMostThirteenBytes) {
    // Sixteen letters are cut to 13. Twelve letters and a two-byte é would make 14 bytes, so the é
    // goes as a whole and 12 remain. Five characters of three bytes make 15, and four of them, 12
    // bytes, are kept.
    for (const auto& [typed, kept] : {std::pair<std::string, std::string>{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},
                                      {"ABCDEFGHIJKL\xc3\xa9", "ABCDEFGHIJKL"},
                                      {"\xe5\x90\x8d\xe5\x89\x8d\xe5\x90\x8d\xe5\x89\x8d\xe5\x90\x8d", "\xe5\x90\x8d\xe5\x89\x8d\xe5\x90\x8d\xe5\x89\x8d"}}) {
        SCOPED_TRACE(typed);
        ResultsApp app;
        PublicRecord game = finishedGame(600, 40000);
        app.showGameOver(game);
        app.typeName(typed);
        auto* field = dynamic_cast<engine::TextField*>(app.find("gameover.name"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), kept);
    }
}

TEST(GameOverScreen, ASubmissionThatEndsAfterThePlayerLeftDoesNotPullTheScreenAway) {
    LeaderboardServer server;
    server.answerSubmissionWith({200, "", true});
    ResultsApp app({.site = server.site()});
    PublicRecord game = finishedGame(650, 45000);
    app.showGameOver(game);
    app.typeName("Ida");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return !server.requestsTo("/services/leaderboard/submitData").empty(); }));
    // Off to the high scores by the back control while the service is still busy.
    app.tap("backControl");
    app.run(300);
    ASSERT_EQ(app.current(), "highscores");
    // The spinner belongs to the screen that was left, so it is gone although the reply is still
    // outstanding.
    EXPECT_FALSE(app.context().ui().isBusy());
    // Moves on to the menu because a late jump to the high scores could not be noticed while
    // already there.
    app.context().navigator().goTo<scenes::MenuScene>();
    server.release();
    // The reply comes in real time, however fast the virtual clock runs.
    EXPECT_TRUE(app.waitFor([&] { return app.context().scoreManager().pending() == 0; }));
    app.run(1000);
    EXPECT_EQ(app.current(), "menu");
    EXPECT_EQ(app.context().scoreManager().Count(), 1u);  // stored all the same
}

TEST(GameOverScreen, TheDevelopmentSimulatorSubmitsUnderItsTestName) {
    LeaderboardServer server;
    ResultsApp app({.profile = "iphone", .site = server.site()});
    // The rest of the test has a meaning only on a device that reports itself as a simulator; the
    // profile above has to bring that about.
    ASSERT_TRUE(app.context().device().isSimulator);
    PublicRecord game = finishedGame(300, 20000);
    app.showGameOver(game);
    app.tap("gameover.submit");  // an empty name is no obstacle here
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    EXPECT_FALSE(app.alertShowing());
    // The fixed name stands in the table in place of the empty one from the field.
    EXPECT_EQ(app.context().scoreManager().scores().Ranks.at(0).Name,
              scenes::gameover::SIMULATOR_PLAYER_NAME);
    EXPECT_EQ(app.context().settings().getGuestGames(), 1);
}

// The leave question over the screen, and the high scores that follow a Save with the new row marked.
TEST(GameOverScreen, LeaveQuestionAndTheMarkedRowScreenshots) {
    ResultsApp app({.scale = 2, .site = {}});
    app.context().settings().SetPlayerName("Ada");
    PublicRecord game = finishedGame(12480, 754321.5, "CRYSTALLIZE", "RRYYBBGGPPR", "00100003000");
    app.showGameOver(game);
    // Eleven tiles need 550 ms, so the word is complete in the picture.
    app.run(700);
    app.harness().key("back");
    app.run(300);
    ASSERT_TRUE(app.alertShowing());
    saveScreen(app, "screen-gameover-leave.png");
    app.answerAlert(scenes::gameover::LEAVE_SAVE_BUTTON);
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    app.run(400);
    // Rows count from 1, and this is the only game in the table.
    EXPECT_EQ(app.highscores().markedRow(), 1);
    saveScreen(app, "screen-highscores-submitted.png");
}

TEST(GameOverScreen, Screenshot) {
    ResultsApp app({.scale = 2, .site = {}});
    PublicRecord game = finishedGame(12480, 754321.5, "CRYSTALLIZE", "RRYYBBGGPPR", "00100003000");
    app.showGameOver(game);
    app.typeName("Ada");
    app.run(700);
    saveScreen(app, "screen-gameover.png");
    // The eleven tiles fit between the labels' left edge and the right of the content area.
    const auto first = app.find("gameover.bestTile.1")->contentBounds();
    // Ten steps of 23 units lie between the first tile and the eleventh, 230 in all, which leaves
    // room within the 300 units checked here.
    const auto last = app.find("gameover.bestTile.11")->contentBounds();
    EXPECT_GE(first.xMin, 10);
    EXPECT_LE(last.xMax, 310);
}

}  // namespace
}  // namespace spectra::e2e::results
