// Games of today's deal on the game-over and high-score screens: what kind of game it was, the place
// the service gives it after Submit, the day's list behind the switch of the Daily tab with that place
// marked, and what a failing list shows.
#include <gtest/gtest.h>

#include "core/daily_deal.h"
#include "core/utility.h"
#include "engine/image.h"
#include "kit/text_group.h"
#include "scenes/gameover/game_over_content.h"
#include "results_fixture.h"
#include "scenes/menu/menu.h"

namespace spectra::e2e::results {
namespace {

using Row = std::vector<std::string>;

// The day comes from the app's own clock, not the machine's, so the day a test writes into a
// record or into a stub's key is the one the screens ask the service for.
std::string today(ResultsApp& app) {
    return utcDay(app.context().core().clock().unixSeconds());
}

// Rows are name, play time in milliseconds and score, kept in the order given: nothing here sorts
// them or numbers their places, so a test must list them in the order it expects to see. Each row
// is marked verified.
std::string dayListBody(const std::string& day, const std::vector<std::tuple<std::string, double, double>>& rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (const auto& [name, time, score] : rows) {
        ranks.push_back({{"Name", name}, {"PlayTime", time}, {"Score", score}, {"Verified", true}});
    }
    return nlohmann::json{{"Day", day}, {"Ranks", ranks}}.dump();
}

// Reads the list back as the player sees it, one vector of cell texts to a row. A list that is not
// on screen yet gives an empty result rather than a failure, so this can be polled inside waitFor
// while the reply is under way.
std::vector<Row> onlineRows(ResultsApp& app) {
    std::vector<Row> rows;
    engine::DisplayObject* list = app.find("highscores.onlineList");
    if (list == nullptr) return rows;
    // Rows are named from 1 without gaps, so the first number not found is the end of the list.
    for (int i = 1;; ++i) {
        engine::DisplayObject* row = list->findByName("highscores.row." + std::to_string(i));
        if (row == nullptr) break;
        rows.push_back(textsUnder(*row));
    }
    return rows;
}

// Counts rows from 1, as the list names them. Nothing is checked for null here, so call it after
// onlineRows has shown that the row exists.
engine::Color rowColour(ResultsApp& app, int row) {
    auto* line = app.find("highscores.onlineList")->findByName("highscores.row." + std::to_string(row));
    auto* name = dynamic_cast<kit::TextGroup*>(line->findByName("highscores.cell.name"));
    return name->mainText().style().color;
}

// True once a request has ended either way. Waiting for both outcomes lets a wrong one fail at the
// check that follows, with its text, instead of running out the wait.
bool listOrMessage(ResultsApp& app) {
    return app.find("highscores.onlineList") != nullptr || app.find("highscores.message") != nullptr;
}

// Both halves must be in the scene, hidden or not: a hidden switch is still found by name, and
// only its flag tells the difference.
bool switchShown(ResultsApp& app) {
    return app.find("highscores.switch.deal")->isVisible && app.find("highscores.switch.all")->isVisible;
}

TEST(TodaysDealResults, PlacesAreSaidAsOrdinals) {
    // The last digit picks the ending, except that 11, 12 and 13 take "th", also at the end of a
    // larger number: 111 is "111th", while 101 is "101st" and 1002, ending in 02, is "1002nd".
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},    {3, "3rd"},    {4, "4th"},
                                                 {11, "11th"}, {12, "12th"},  {13, "13th"},  {21, "21st"},
                                                 {22, "22nd"}, {101, "101st"}, {111, "111th"}, {1002, "1002nd"}};
    for (const auto& [place, text] : cases) EXPECT_EQ(utility::Ordinal(place), text) << place;
}

TEST(TodaysDealResults, TheGameOverScreenSaysWhatKindOfGameItWas) {
    ResultsApp app;
    struct Case {
        std::optional<std::string> day;
        bool practice;
        const char* kind;
    };
    // Practice outranks the day: the second and third cases have the same day and differ only in
    // the flag, which turns "Today's Deal" into "Practice".
    for (const Case& c : {Case{std::nullopt, false, ""}, Case{"2026-12-24", false, "Today's Deal"},
                          Case{"2026-12-24", true, "Practice"}}) {
        SCOPED_TRACE(c.kind);
        PublicRecord game = finishedGame(1234, 60000);
        game.Day = c.day;
        game.Practice = c.practice;
        app.showGameOver(game);
        EXPECT_EQ(app.text("gameover.kind"), c.kind);
        if (c.day && !c.practice) {
            app.run(600);  // the best word spelt out
            saveScreen(app, "screen-gameover-daily.png");
        }
        // Leaves for another screen so that the next case enters the game-over screen afresh with
        // its own record. The 100 ms outlast the 10 ms fade.
        app.context().navigator().goTo<scenes::highscores::HighscoresScene>({.fadeMs = 10});
        app.run(100);
    }
}

// Follows one game from the name field to its marked row: the reply to the submission gives the
// place, the alert says it, and OK leads to the day's list, which is a second request.
TEST(TodaysDealResults, SubmitTellsThePlaceThenTheDaysListShowsItMarked) {
    TopListServer service;
    ResultsApp app({.site = service.site()});
    // Read before the answers are set, because the day is part of the key under which the stub
    // keeps the day's list.
    const std::string day = today(app);
    service.answer("submitData", {200, R"({"Status":"Success","DailyRank":2,"DailyPlayers":3})"});
    service.answer("getdaily:" + day,
                   {200, dayListBody(day, {{"Kai", 60000, 9000}, {"Ada", 61000, 4321}, {"Li", 1000, 12}})});
    // The list of all of today's games is a category of the other route. Bo is in this list alone,
    // so his name proves which of the two is on screen.
    service.answer("Daily", {200, topListBody(1, {{"Bo", 5000, 70000}})});

    PublicRecord game = finishedGame(4321, 61000);
    game.Day = day;
    app.showGameOver(game);
    app.typeName("Ada");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }));
    const auto texts = app.overlayTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Your game is 2nd of 3 on today's deal."), texts.end());
    EXPECT_EQ(app.current(), scenes::gameover::GameoverScene::NAME) << "the place is read first";
    app.answerAlert("OK");
    // The screen is entered before its list has arrived, so the wait asks for both.
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores" && app.find("highscores.onlineList"); }));
    auto& screen = app.highscores();
    EXPECT_EQ(screen.activeTab(), 2);
    EXPECT_TRUE(screen.showsDayList());
    EXPECT_TRUE(switchShown(app));
    EXPECT_EQ(dynamic_cast<engine::Image*>(app.find("highscores.switch.deal"))->frame(), 4);
    EXPECT_EQ(dynamic_cast<engine::Image*>(app.find("highscores.switch.all"))->frame(), 1);
    // Times are shown as hours, minutes and seconds and scores with a thousands comma: Ada's 61000
    // ms and 4321 become "00:01:01" and "4,321". The order is the service's own.
    const std::vector<Row> expected = {{"1.", "Kai", "00:01:00", "9,000"},
                                       {"2.", "Ada", "00:01:01", "4,321"},
                                       {"3.", "Li", "00:00:01", "12"}};
    EXPECT_EQ(onlineRows(app), expected);
    saveScreen(app, "screen-highscores-daily.png");
    // DailyRank 2 in the reply must colour the second row. The first row is compared too, since a
    // list drawn wholly in the heading colour would pass the check on row 2 alone.
    const auto marked = app.context().theme().color("heading1");
    EXPECT_EQ(rowColour(app, 2), marked);
    EXPECT_NE(rowColour(app, 1), marked);
    const auto targets = service.targets();
    // The whole target is compared, so the order of the parameters counts. The pid is taken from
    // the screen, as it belongs to the request just made.
    EXPECT_NE(std::find(targets.begin(), targets.end(),
                        "/services/leaderboard/getdaily?applicationid=1&day=" + day + "&pid=" + screen.requestNumber()),
              targets.end());

    // The other half of the switch: all of today's games; another tab hides the switch.
    app.tap("highscores.switch.all");
    // Rows of the day's list may still be there just after the tap, so the wait is for Bo in first
    // place and not merely for some rows.
    ASSERT_TRUE(app.waitFor([&] { return !onlineRows(app).empty() && onlineRows(app)[0][1] == "Bo"; }));
    EXPECT_FALSE(screen.showsDayList());
    app.tap("highscores.tab.Weekly");
    app.run(100);
    EXPECT_FALSE(app.find("highscores.switch.deal")->isVisible);
    // Back on Daily, the switch is as the player left it.
    app.tap("highscores.tab.Daily");
    ASSERT_TRUE(app.waitFor([&] { return listOrMessage(app); }));
    EXPECT_TRUE(switchShown(app));
    EXPECT_FALSE(screen.showsDayList());
}

TEST(TodaysDealResults, WithoutAServiceTheDaysGameGoesStraightToTheTable) {
    ResultsApp app({.site = ""});
    PublicRecord game = finishedGame(4321, 61000);
    game.Day = today(app);
    app.showGameOver(game);
    app.typeName("Ada");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    EXPECT_FALSE(app.alertShowing()) << "no service named: no day's list to miss";
    // The app has a fresh data folder, so the game just finished is the only one in the local
    // table and must be row 1.
    EXPECT_EQ(app.highscores().markedRow(), 1);
}

TEST(TodaysDealResults, APracticeGameOrARandomDealGoesStraightToTheTableAsBefore) {
    // With practice the record has a day and the flag; without it the record has no day at all.
    // Both must skip the alert, even though the service accepts the game.
    for (const bool practice : {true, false}) {
        SCOPED_TRACE(practice);
        // A new service and app for each pass: a game left in the table by the first pass would
        // make the expected row 1 uncertain in the second.
        TopListServer service;
        ResultsApp app({.site = service.site()});
        service.answer("submitData", {200, R"({"Status":"Success","DailyRank":0})"});
        PublicRecord game = finishedGame(4321, 61000);
        if (practice) {
            game.Day = today(app);
            game.Practice = true;
        }
        app.showGameOver(game);
        app.typeName("Ada");
        app.tap("gameover.submit");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
        EXPECT_FALSE(app.alertShowing());
        EXPECT_EQ(app.highscores().activeTab(), 1);
        EXPECT_EQ(app.highscores().markedRow(), 1);
    }
}

// Whatever the reason a game of the day has no place, the player reads it, then the table with the game.
TEST(TodaysDealResults, AGameWithoutAPlaceOnTheDaysListIsToldWhy) {
    struct Case {
        const char* what;
        const char* reply;
        const char* text;
        int status = 200;  // 0: nothing listens at the service's address
    };
    using namespace scenes::gameover;
    // The reply's fields decide the text. A DailyRank of 0 means not replayed when Verified is
    // false, and another day when it is true; a 200 reply without a DailyRank, even one that is
    // not JSON, counts as a service without day lists. A 422 is a refusal, while a 503 or a failed
    // connection leaves the game kept on the device.
    const Case cases[] = {
        {"did not replay",
         R"({"Accepted": true, "Rank": 3, "Verified": false, "VerifyReason": "word 1: no such tiles", "DailyRank": 0, "DailyPlayers": 4})",
         NOT_REPLAYED_TEXT},
        {"replayed, the service on another day", R"({"Accepted": true, "Rank": 3, "Verified": true, "DailyRank": 0})",
         OTHER_DAY_TEXT},
        {"a service from before the day's lists", R"({"Accepted": true, "Rank": 3})", NO_DAY_LIST_TEXT},
        {"a reply of no use", "<html>", NO_DAY_LIST_TEXT},
        {"refused by the service", R"({"Accepted": false})", NOT_TAKEN_TEXT, 422},
        {"the service too busy", "", KEPT_DAILY_TEXT, 503},
        {"no service at the address", "", KEPT_DAILY_TEXT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopListServer service;
        // For status 0 the app is pointed at an address that refuses connections; the stub still
        // runs, but its answer is never asked for.
        ResultsApp app({.site = c.status == 0 ? refusedSite() : service.site()});
        service.answer("submitData", {c.status, c.reply});
        PublicRecord game = finishedGame(4321, 61000);
        game.Day = today(app);
        app.showGameOver(game);
        app.typeName("Ada");
        app.tap("gameover.submit");
        ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }));
        const auto texts = app.overlayTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end());
        app.answerAlert("OK");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
        EXPECT_EQ(app.highscores().activeTab(), 1) << "no place to mark: the table with the game";
        EXPECT_EQ(app.highscores().markedRow(), 1);
    }
}

TEST(TodaysDealResults, ADaysListThatCannotBeHadShowsTheMessage) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    TopListServer service;
    ResultsApp app({.site = service.site()});
    const std::string day = today(app);
    // The first and last bodies are well-formed lists, so they prove that the status and the day
    // are checked as well as the shape: a 503 must not show Kai, nor must a list for 2001-01-01
    // when today was asked for.
    const Case cases[] = {
        {"refused", 503, dayListBody(day, {{"Kai", 1, 2}})},
        {"a service from before the day's lists", 404, R"({"Error": "not found"})"},
        {"not json", 200, "<html>"},
        {"no ranks", 200, R"({"Day": ")" + day + R"("})"},
        {"another day", 200, dayListBody("2001-01-01", {{"Kai", 1, 2}})},
    };
    // Tab 2 is Daily. Setting it beforehand makes the screen open there, where the switch is.
    app.context().settings().SetHighScoreTabIndex(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer("getdaily:" + day, {c.status, c.body});
        app.showHighscores();
        // One app serves all the cases, so the choice of the day's list may carry over from the
        // case before; the switch is tapped only when it has not.
        if (!app.highscores().showsDayList()) app.tap("highscores.switch.deal");
        ASSERT_TRUE(app.waitFor([&] { return listOrMessage(app); }));
        EXPECT_EQ(app.text("highscores.message"), scenes::highscores::NO_DAY_LIST_MESSAGE);
        EXPECT_TRUE(onlineRows(app).empty());
        // Goes by way of the menu, so that the next case enters the screen anew and asks for the
        // list again.
        app.context().navigator().goTo<scenes::MenuScene>({.fadeMs = 10});
        app.run(100);
    }
    // No service at that address at all.
    ResultsApp offline({.site = refusedSite()});
    offline.context().settings().SetHighScoreTabIndex(2);
    offline.showHighscores();
    offline.tap("highscores.switch.deal");
    ASSERT_TRUE(offline.waitFor([&] { return listOrMessage(offline); }));
    EXPECT_EQ(offline.text("highscores.message"), scenes::highscores::NO_DAY_LIST_MESSAGE);
    offline.run(100);
    saveScreen(offline, "screen-highscores-daily-unavailable.png");

    // A service that takes the request and never answers: the game stops waiting.
    TopListServer silent;
    // The app gives up after 300 ms, while the stub would hold its reply for up to ten seconds, so
    // the message can come only from the timeout.
    ResultsApp waiting({.site = silent.site(), .requestTimeout = std::chrono::milliseconds(300)});
    silent.answer("getdaily:" + today(waiting), {200, dayListBody(today(waiting), {{"Kai", 1, 2}}), true});
    waiting.context().settings().SetHighScoreTabIndex(2);
    waiting.showHighscores();
    waiting.tap("highscores.switch.deal");
    // Checked straight after the tap, while the request is held: the screen must be busy during
    // the wait and, below, free again once it is given up.
    EXPECT_TRUE(waiting.context().ui().isBusy());
    ASSERT_TRUE(waiting.waitFor([&] { return listOrMessage(waiting); }));
    EXPECT_EQ(waiting.text("highscores.message"), scenes::highscores::NO_DAY_LIST_MESSAGE);
    EXPECT_FALSE(waiting.context().ui().isBusy());
}

}  // namespace
}  // namespace spectra::e2e::results
