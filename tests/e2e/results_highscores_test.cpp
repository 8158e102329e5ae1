// The high-score screen in the real game: the local table and the three online lists from a service
// on loopback, the request each tab sends, the spinner, failing, slow, late and malformed answers, and
// the tab that is remembered from one visit, and one run, to the next.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "engine/image.h"
#include "engine/text.h"
#include "engine/text_runs.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text_field.h"
#include "kit/text_group.h"
#include "results_fixture.h"
#include "scenes/menu/menu.h"
#include "services/score_table.h"
#include "support/leaderboard_server.h"

namespace spectra::e2e::results {
namespace {

using Row = std::vector<std::string>;
using scenes::highscores::NO_SCORES_MESSAGE;

// The rows of whatever list is shown: position, name, time, score.
std::vector<Row> rowsShown(ResultsApp& app) {
    // Collects from both list names and skips one that is absent. If a list of the tab just left
    // were still there, its rows would be joined to the new ones and the comparisons in the tests
    // would fail.
    std::vector<Row> rows;
    for (const char* list : {"highscores.localList", "highscores.onlineList"}) {
        engine::DisplayObject* shown = app.find(list);
        if (shown == nullptr) continue;
        // Rows are numbered from 1 and the count stops at the first gap. An empty result therefore
        // means either a list without rows or no list at all; tests that care about the difference
        // look for the list by name as well.
        for (int i = 1;; ++i) {
            engine::DisplayObject* row = shown->findByName("highscores.row." + std::to_string(i));
            if (row == nullptr) break;
            rows.push_back(textsUnder(*row));
        }
    }
    return rows;
}

// Presence under this name counts as shown. The wording is compared separately, in the test of the
// answers that are no list.
bool messageShown(ResultsApp& app) {
    return app.find("highscores.message") != nullptr;
}

// Each tab has two frames: with tab index n, frame 2n - 1 is the resting picture and 2n the active
// one. Local (1) uses 1 and 2, Weekly (3) uses 5 and 6.
int tabFrame(ResultsApp& app, const char* tab) {
    return dynamic_cast<engine::Image*>(app.find(std::string("highscores.tab.") + tab))->frame();
}

// Takes name, time in milliseconds and score, in that order, and gives the text of a
// localScores.json. Rows are written in the order given, with no sorting here, so callers list
// them from the highest score down.
std::string localTable(const std::vector<std::tuple<std::string, double, std::int64_t>>& rows) {
    services::ScoreTable table;
    for (const auto& [name, time, score] : rows) {
        // The order turns round here: finishedGame takes the score first, the tuple has the time
        // first. Both are numbers, so a swap would compile and show up as wrong rows.
        PublicRecord game = finishedGame(score, time);
        table.Ranks.push_back(services::makeRankRecord(name, game));
    }
    return services::toJson(table).dump();
}

TEST(HighScoreScreen, LocalTabListsTheTableOfThisDevice) {
    DataDir data;
    // The times are chosen for rounding down: 185162 ms is 3 minutes 5 seconds, 3723000.7 ms is
    // 1:02:03 with the fraction dropped, and 999 ms is still 00:00:00. The first name is longer
    // than the 13 bytes that are shown.
    data.write("localScores.json", localTable({{"Abigail-Rosemary-Jo", 185162, 20000},
                                               {"Bo", 3723000.7, 1234},
                                               {"Zoë Çelik-Ünal", 999, 7}}));
    ResultsApp app({.site = {}, .data = &data});
    app.showHighscores();
    ASSERT_EQ(app.current(), "highscores");
    // No settings file was written, so this is the tab a first run opens on.
    EXPECT_EQ(app.highscores().activeTab(), 1);
    EXPECT_EQ(tabFrame(app, "Local"), 2);
    EXPECT_EQ(tabFrame(app, "Daily"), 3);
    EXPECT_EQ(tabFrame(app, "Weekly"), 5);
    EXPECT_EQ(tabFrame(app, "AllTime"), 7);
    const std::vector<Row> expected = {
        {"1.", "Abigail-Rosem", "00:03:05", "20,000"},
        {"2.", "Bo", "01:02:03", "1,234"},
        // Thirteen bytes would cut the Ü in two; the name stops before it.
        {"3.", "Zoë Çelik-", "00:00:00", "7"},
    };
    // Read without waiting: the local list is complete as soon as the screen is shown, unlike the
    // online lists, which need waitFor.
    EXPECT_EQ(rowsShown(app), expected);
    EXPECT_EQ(app.find("highscores.onlineList"), nullptr);
    EXPECT_FALSE(messageShown(app));
    EXPECT_FALSE(app.context().ui().isBusy());
    // Rows 20.8 apart, under the headings.
    auto rowY = [&](int i) {
        // Measures from the centre of a row, so the distance between two rows does not depend on
        // where the top of their letters happens to be.
        return app.find("highscores.row." + std::to_string(i))->contentBounds().center().y;
    };
    EXPECT_NEAR(rowY(2) - rowY(1), 20.8, 0.5);
    EXPECT_GT(rowY(1), app.find("highscores.heading.Name")->contentBounds().yMax);
}

TEST(HighScoreScreen, EmptyListsShowHeadingsAndNoRows) {
    TopListServer server;
    // The first argument of topListBody is the category in the answer: 1 for Daily, 2 for Weekly,
    // 3 for AllTime. That is one less than the tab index, because tab 1 is Local and has no
    // category.
    server.answer("Daily", {200, topListBody(1, {}), false});
    ResultsApp app({.site = server.site()});
    app.showHighscores();
    EXPECT_TRUE(rowsShown(app).empty());
    EXPECT_FALSE(messageShown(app));
    // This tells an empty list apart from a missing one, since rowsShown is empty for both.
    EXPECT_NE(app.find("highscores.localList"), nullptr);
    for (const char* heading : {"Name", "Time", "Score"}) {
        EXPECT_EQ(app.text(std::string("highscores.heading.") + heading), heading);
    }
    app.tap("highscores.tab.Daily");
    // Waits for the list object and not for rows, because an empty answer brings none. A list with
    // no entries is still a valid answer, so the message must stay away.
    ASSERT_TRUE(app.waitFor([&] { return app.find("highscores.onlineList") != nullptr; }));
    EXPECT_TRUE(rowsShown(app).empty());
    EXPECT_FALSE(messageShown(app));
}

TEST(HighScoreScreen, OnlineTabsAskTheLeaderboardAndListItsAnswer) {
    TopListServer server;
    server.answer("Daily", {200, topListBody(1, {{"Dee", 61000, 3000}, {"Dan", 1000, 25}}), false});
    server.answer("Weekly", {200, topListBody(2, {{"Wes", 185162, 20000}}), false});
    server.answer("AllTime", {200, topListBody(3, {{"Al", 7200000, 1234567}}), false});
    ResultsApp app({.site = server.site()});
    app.showHighscores();

    struct Case {
        const char* tab;
        int tabIndex;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"Daily", 2, {{"1.", "Dee", "00:01:01", "3,000"}, {"2.", "Dan", "00:00:01", "25"}}},
        {"Weekly", 3, {{"1.", "Wes", "00:03:05", "20,000"}}},
        {"AllTime", 4, {{"1.", "Al", "02:00:00", "1,234,567"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The server counts requests over the whole test, so the count before the tap is kept to
        // show that one tap sends exactly one request.
        const std::size_t before = server.targets().size();
        app.tap(std::string("highscores.tab.") + c.tab);
        // Tab index, pictures and stored setting are checked before the wait: they change with the
        // tap itself and do not depend on the answer.
        EXPECT_EQ(app.highscores().activeTab(), c.tabIndex);
        EXPECT_EQ(tabFrame(app, c.tab), 2 * c.tabIndex);
        EXPECT_EQ(tabFrame(app, "Local"), 1);
        EXPECT_EQ(app.context().settings().getHighscoreTabIndex(), c.tabIndex);
        // This wait works because a tap on another tab takes the old list away at once. If the old
        // rows stayed until the answer came, the wait would end on them and the next comparison
        // would fail.
        ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
        EXPECT_EQ(rowsShown(app), c.rows);
        EXPECT_FALSE(app.context().ui().isBusy());

        const auto targets = server.targets();
        ASSERT_EQ(targets.size(), before + 1);
        // The whole target must match, so an extra or reordered parameter fails. The pid is
        // sixteen digits from 1 to 9, with no zero among them.
        const std::regex shape(std::string("/services/leaderboard/gettop100\\?applicationid=1&category=") +
                               c.tab + "&pid=[1-9]{16}");
        EXPECT_TRUE(std::regex_match(targets.back(), shape)) << targets.back();
        // Ties the number that was sent to the one the screen holds, which the pattern alone
        // cannot do.
        EXPECT_NE(targets.back().find(app.highscores().requestNumber()), std::string::npos);
    }

    // The online list scrolls in its masked 292 by 332 box, rows from 10 units down.
    auto* list = dynamic_cast<engine::ScrollView*>(app.find("highscores.onlineList"));
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->width(), 292);
    EXPECT_FLOAT_EQ(list->height(), 332);
    // The mask may be a little smaller than the box but not larger; a larger one would let rows
    // draw outside the list while scrolling.
    ASSERT_TRUE(list->clip);
    EXPECT_LE(list->clip->height(), 332);
    EXPECT_GT(list->clip->height(), 300);
    // The list's y is its centre, so y - 166 is the top edge of the 332-high box. The first row's
    // centre then lies 10 units of margin plus half a row, 10.4, below that edge.
    EXPECT_NEAR(app.find("highscores.row.1")->contentBounds().center().y - (list->y - 166), 10 + 10.4, 1);

    // Touching the active tab stores it again and sends nothing.
    const std::size_t sent = server.targets().size();
    app.tap("highscores.tab.AllTime");
    // Gives a request that should not exist the time to reach the server before the count is
    // compared.
    app.run(300);
    EXPECT_EQ(server.targets().size(), sent);
    EXPECT_EQ(rowsShown(app).size(), 1u);
}

TEST(HighScoreScreen, ALongOnlineListScrolls) {
    TopListServer server;
    std::vector<std::tuple<std::string, double, double>> hundred;
    // Row i lasts i seconds and scores 100000 - i, so the last row can be worked out: 100 seconds
    // is 00:01:40 and the score is 99,900.
    for (int i = 1; i <= 100; ++i) hundred.emplace_back("P" + std::to_string(i), 1000.0 * i, 100000 - i);
    server.answer("Weekly", {200, topListBody(2, hundred), false});
    DataDir data;
    // With the tab stored beforehand, the screen opens on Weekly and asks for its list without a
    // tap.
    data.write("settings.json", R"({"highScoreTabIndex": 3})");
    ResultsApp app({.site = server.site(), .data = &data});
    app.showHighscores();
    // Rows outside the mask count too: all hundred are built, though about sixteen fit into the
    // box at a time.
    ASSERT_TRUE(app.waitFor([&] { return rowsShown(app).size() == 100; }));
    EXPECT_EQ(rowsShown(app).back(), (Row{"100.", "P100", "00:01:40", "99,900"}));
    auto* list = dynamic_cast<engine::ScrollView*>(app.find("highscores.onlineList"));
    ASSERT_NE(list, nullptr);
    // 100 rows of 20.8 from 10 down, then 70 of room.
    EXPECT_NEAR(list->maxScroll(), 10 + 100 * 20.8 + 70 - 332, 2);
    // The finger moves up by 250 units while the content reaches 10 + 2080 + 70 - 332 = 1828 units
    // past the box, so the drag cannot be cut short by the end of the list. The check asks for
    // more than 100 and leaves the exact distance open.
    app.harness().drag(160, 400, 160, 150, 300);
    app.run(1000);
    EXPECT_GT(list->scrollY(), 100);

    // The desktop's wheel and keys move it too.
    const float before = list->scrollY();
    const engine::Vec2 at = list->contentBounds().center();
    app.harness().wheel(at.x, at.y, 48);
    EXPECT_FLOAT_EQ(list->scrollY(), before + 48);
    app.harness().key("home");
    EXPECT_FLOAT_EQ(list->scrollY(), 0);
}

// Which rows of the online list carry the check of a game the service replayed.
std::vector<bool> checksShown(ResultsApp& app) {
    // One entry for each row of the online list, in order, true where the row has the check. No
    // list gives an empty result, and the count stops at the first missing row number, as in
    // rowsShown.
    std::vector<bool> checks;
    engine::DisplayObject* list = app.find("highscores.onlineList");
    if (list == nullptr) return checks;
    for (int i = 1;; ++i) {
        engine::DisplayObject* row = list->findByName("highscores.row." + std::to_string(i));
        if (row == nullptr) break;
        checks.push_back(row->findByName("highscores.cell.verified") != nullptr);
    }
    return checks;
}

// The last two rows of the body are there for the layout. 359999000 ms is 99:59:59, a wide time
// beside a six-digit score, and thirteen W make a very wide name. The check has to fit between the
// columns for both.
TEST(HighScoreScreen, RowsTheServiceReplayedCarryACheckBetweenNameAndTime) {
    // Only a true Verified is a replayed game; a service from before the replay sends none.
    const std::string body = R"({"Category": 3, "Ranks": [
        {"Name": "Yes", "PlayTime": 3723000, "Score": 48210, "Verified": true},
        {"Name": "No", "PlayTime": 1854000, "Score": 31875, "Verified": false},
        {"Name": "Old", "PlayTime": 985162, "Score": 20000},
        {"Name": "Text", "PlayTime": 600000, "Score": 9540, "Verified": "true"},
        {"Name": "One", "PlayTime": 420500, "Score": 7215, "Verified": 1},
        {"Name": "Long hours", "PlayTime": 359999000, "Score": 999999, "Verified": true},
        {"Name": "WWWWWWWWWWWWW", "PlayTime": 1000, "Score": 5, "Verified": true}]})";
    struct Case {
        const char* what;
        std::string body;
        std::vector<bool> checks;
        // Whether the note that explains the check is expected; it comes with the list as soon as
        // one row carries the check and is left out when none does.
        bool note;
    };
    const Case cases[] = {
        {"mixed", body, {true, false, false, false, false, true, true}, true},
        {"none replayed", topListBody(3, {{"Old", 1000, 5}, {"Older", 1000, 4}}), {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopListServer server;
        server.answer("AllTime", {200, c.body, false});
        DataDir data;
        data.write("settings.json", R"({"highScoreTabIndex": 4})");
        ResultsApp app({.site = server.site(), .data = &data});
        app.showHighscores();
        // Waits for the full number of rows. Both cases expect at least one, so the wait cannot
        // end before the list is there.
        ASSERT_TRUE(app.waitFor([&] { return checksShown(app).size() == c.checks.size(); }));
        EXPECT_EQ(checksShown(app), c.checks);
        engine::DisplayObject* list = app.find("highscores.onlineList");
        engine::DisplayObject* note = list->findByName("highscores.verifiedNote");
        EXPECT_EQ(note != nullptr, c.note);
        const engine::Bounds box = list->contentBounds();
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            // The cell exists only in rows with a check, so looking up its bounds in another row
            // would find nothing to measure.
            if (!c.checks[i]) continue;
            // The expected checks are counted from 0, the row names from 1.
            engine::DisplayObject* row = list->findByName("highscores.row." + std::to_string(i + 1));
            const engine::Bounds check = row->findByName("highscores.cell.verified")->contentBounds();
            const engine::Bounds name = row->findByName("highscores.cell.name")->contentBounds();
            const engine::Bounds time = row->findByName("highscores.cell.time")->contentBounds();
            EXPECT_GT(check.xMin, name.xMax) << "row " << i + 1;
            EXPECT_LT(check.xMax, time.xMin) << "row " << i + 1;
            // Together these two say that the heights of check and time overlap, so they stand on
            // one line. Their centres need not agree.
            EXPECT_GT(check.yMax, time.yMin);
            EXPECT_LT(check.yMin, time.yMax);
        }
        if (note != nullptr) {
            // Under the last row, inside the list's width.
            const engine::Bounds noteBox = note->contentBounds();
            const auto last = "highscores.row." + std::to_string(c.checks.size());
            EXPECT_GT(noteBox.yMin, list->findByName(last)->contentBounds().yMax);
            EXPECT_GE(noteBox.xMin, box.xMin);
            EXPECT_LE(noteBox.xMax, box.xMax);
            EXPECT_EQ(app.text("highscores.verifiedNote.text"), scenes::highscores::VERIFIED_NOTE);
        }
    }
    // The local table is this device's own: no row of it was replayed by the service.
    DataDir data;
    data.write("localScores.json", localTable({{"Me", 1000, 10}}));
    ResultsApp app({.site = "", .data = &data});
    // Sets the tab before the screen is shown, since the screen chooses its tab on opening. The
    // local list is built by the time showHighscores returns, so the two absences below are about
    // a finished list.
    app.context().settings().SetHighScoreTabIndex(1);
    app.showHighscores();
    EXPECT_EQ(app.find("highscores.cell.verified"), nullptr);
    EXPECT_EQ(app.find("highscores.verifiedNote"), nullptr);
}

// Three outcomes are told apart. A failed request, a status outside 2xx or a body of the wrong
// shape gives the message; a proper list for another category gives neither message nor rows; a
// proper list with some bad rows shows the good ones.
TEST(HighScoreScreen, AnswersThatAreNoListGiveTheMessageOrNothing) {
    struct Case {
        const char* what;
        std::string site;  // empty: the test server
        TopListServer::Reply reply;
        bool message;
        // Positions are given after bad rows are dropped: "ok" is third in its answer but is shown
        // as 1, and "big" follows as 2 although it was last.
        std::vector<Row> rows;
    };
    // A row needs a text as name and a time and score that are whole enough and in range: 1e300,
    // 1e15, -1, -10 and 2.5 are refused, 999999999999 is accepted. In a name, each bad byte and a
    // lone surrogate become a question mark, while tab, newline and bell become spaces. The
    // backslash in the expected "B?\?(d" keeps the compiler from reading a trigraph.
    const Case cases[] = {
        {"refused", refusedSite(), {}, true, {}},
        {"not JSON", "", {200, "<html>busy</html>", false}, true, {}},
        {"server error page", "", {500, "Internal Server Error", false}, true, {}},
        // Only a 2xx answer is a list, as for every other request to the service.
        {"server error with a list", "", {500, topListBody(1, {{"W", 1000, 2}}), false}, true, {}},
        {"not found with a list", "", {404, topListBody(1, {{"W", 1000, 2}}), false}, true, {}},
        {"not an object", "", {200, "[1, 2]", false}, true, {}},
        {"no Ranks", "", {200, R"({"Category": 1})", false}, true, {}},
        {"Ranks not a list", "", {200, R"({"Category": 1, "Ranks": {"Name": "x"}})", false}, true, {}},
        {"Category as text", "", {200, R"({"Category": "1", "Ranks": []})", false}, true, {}},
        {"another category", "", {200, topListBody(2, {{"W", 1, 2}}), false}, false, {}},
        {"a category past the lists", "", {200, topListBody(7, {{"W", 1, 2}}), false}, false, {}},
        {"bad rows left out, the rest shown",
         "",
         {200,
          R"({"Category": 1, "Ranks": [7, {"Name": 5, "PlayTime": 1, "Score": 1}, {"Name": "ok", "PlayTime": 2000, "Score": 5},
             {"Name": "x"}, {"Name": "huge", "PlayTime": 1e300, "Score": 10}, {"Name": "rich", "PlayTime": 1, "Score": 1e15},
             {"Name": "back", "PlayTime": -1, "Score": 10}, {"Name": "owes", "PlayTime": 1, "Score": -10},
             {"Name": "half", "PlayTime": 1, "Score": 2.5}, {"Name": null, "PlayTime": 1, "Score": 1},
             {"Name": "big", "PlayTime": 3600000, "Score": 999999999999, "Extra": [1]}]})",
          false},
         false,
         {{"1.", "ok", "00:00:02", "5"}, {"2.", "big", "01:00:00", "999,999,999,999"}}},
        {"a name of bad bytes is mended, not the end of the list",
         "",
         {200,
          "{\"Category\": 1, \"Ranks\": [{\"Name\": \"Zo\xC3\xAB\", \"PlayTime\": 1000, \"Score\": 30},"
          " {\"Name\": \"B\xFF\xC3(d\", \"PlayTime\": 1000, \"Score\": 20},"
          " {\"Name\": \"raw\ttab\", \"PlayTime\": 1000, \"Score\": 15},"
          " {\"Name\": \"half\\ud800pair\", \"PlayTime\": 1000, \"Score\": 12},"
          " {\"Name\": \"Line\\nbreak\\u0007\", \"PlayTime\": 1000, \"Score\": 10}]}",
          false},
         false,
         {{"1.", "Zo\xC3\xAB", "00:00:01", "30"},
          {"2.", "B?\?(d", "00:00:01", "20"},
          {"3.", "raw tab", "00:00:01", "15"},
          {"4.", "half?pair", "00:00:01", "12"},
          {"5.", "Line break ", "00:00:01", "10"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopListServer server;
        // Daily is the tab opened here, so an answer with category 1 is the one that fits it.
        server.answer("Daily", c.reply);
        DataDir data;
        data.write("settings.json", R"({"highScoreTabIndex": 2})");
        ResultsApp app({.site = c.site.empty() ? server.site() : c.site, .data = &data});
        app.showHighscores();
        EXPECT_EQ(app.highscores().activeTab(), 2);
        // The end of the spinner is the one sign all cases share, because some leave neither a
        // message nor rows to wait for.
        ASSERT_TRUE(app.waitFor([&] { return !app.context().ui().isBusy(); }));
        // A little more running, so that something built late would be seen by the checks below.
        app.run(100);
        EXPECT_EQ(messageShown(app), c.message);
        if (c.message) {
            EXPECT_EQ(app.text("highscores.message"), NO_SCORES_MESSAGE);
        }
        EXPECT_EQ(rowsShown(app), c.rows);
        EXPECT_EQ(app.current(), "highscores");
    }
}

// A reply far longer than any top-100 list (a broken or hostile service) shows its first 100 rows.
TEST(HighScoreScreen, AReplyOfTwentyThousandRowsShowsTheFirstHundred) {
    std::vector<std::tuple<std::string, double, double>> rows;
    // The scores fall by one from row to row, so the hundredth must be R100 with 30000 - 100 =
    // 29,900. This shows that the first rows are kept, not some other hundred.
    for (int i = 1; i <= 20000; ++i) rows.emplace_back("R" + std::to_string(i), 1000.0, 30000 - i);
    TopListServer server;
    server.answer("AllTime", {200, topListBody(3, rows), false});
    DataDir data;
    data.write("settings.json", R"({"highScoreTabIndex": 4})");
    ResultsApp app({.site = server.site(), .data = &data});
    app.showHighscores();
    ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
    const auto shown = rowsShown(app);
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown.back(), (Row{"100.", "R100", "00:00:01", "29,900"}));
    EXPECT_EQ(app.find("highscores.onlineList")->findByName("highscores.row.101"), nullptr);
}

TEST(HighScoreScreen, ABuildWithoutAServiceShowsTheMessageForOnlineTabs) {
    // No test server is started, so the message must come without an answer from one, and the
    // spinner must not be left turning.
    ResultsApp app({.site = ""});
    app.showHighscores();
    app.tap("highscores.tab.Weekly");
    app.run(100);
    EXPECT_TRUE(messageShown(app));
    EXPECT_FALSE(app.context().ui().isBusy());
    app.tap("highscores.tab.Local");
    app.run(100);
    // Choosing a tab clears what the last one left, the message included.
    EXPECT_FALSE(messageShown(app));
    EXPECT_NE(app.find("highscores.localList"), nullptr);
}

TEST(HighScoreScreen, SpinnerWhileASlowListIsOnItsWay) {
    TopListServer server;
    // The true at the end of the reply makes the server hold it back until release is called.
    server.answer("AllTime", {200, topListBody(3, {{"Slow", 5000, 50}}), true});
    ResultsApp app({.site = server.site()});
    app.showHighscores();
    app.tap("highscores.tab.AllTime");
    // Makes sure the request has arrived before time passes; otherwise the checks below could pass
    // with nothing under way.
    ASSERT_TRUE(app.waitFor([&] { return server.targets().size() == 1; }));
    // A long wait on purpose: the spinner must last as long as the answer is missing and not stop
    // by itself.
    app.run(2000);
    EXPECT_TRUE(app.context().ui().isBusy());
    EXPECT_TRUE(rowsShown(app).empty());
    EXPECT_EQ(app.find("highscores.localList"), nullptr);  // the list of the tab left is gone
    EXPECT_FALSE(messageShown(app));
    server.release();
    ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
    EXPECT_FALSE(app.context().ui().isBusy());
}

TEST(HighScoreScreen, OnlyTheAnswerOfTheTabNowChosenIsShown) {
    // Daily is slow; the player moves on to Weekly before it answers.
    TopListServer server;
    server.answer("Daily", {200, topListBody(1, {{"Day", 1000, 10}}), true});
    server.answer("Weekly", {200, topListBody(2, {{"Week", 2000, 20}}), false});
    ResultsApp app({.site = server.site()});
    app.showHighscores();
    app.tap("highscores.tab.Daily");
    // Daily has to be at the server before the tab changes, or there would be no late answer to
    // test.
    ASSERT_TRUE(app.waitFor([&] { return server.targets().size() == 1; }));
    app.tap("highscores.tab.Weekly");
    ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
    EXPECT_EQ(rowsShown(app)[0][1], "Week");
    // Lets go of the Daily answer alone. It is a good list and it arrives last, yet it must not
    // replace the one on show.
    server.release("Daily");
    app.run(1000);
    // Two requests, one for each tab: the late answer does not make the screen ask again.
    EXPECT_EQ(server.targets().size(), 2u);
    EXPECT_EQ(rowsShown(app).size(), 1u);
    EXPECT_EQ(rowsShown(app)[0][1], "Week");
    EXPECT_FALSE(app.context().ui().isBusy());
}

TEST(HighScoreScreen, AnErrorForATabLeftMeanwhileLeavesTheListShown) {
    // The Daily answer fails after the player has gone back to the local table.
    TopListServer server;
    server.answer("Daily", {503, "unavailable", true});
    DataDir data;
    data.write("localScores.json", localTable({{"Me", 1000, 99}}));
    ResultsApp app({.site = server.site(), .data = &data});
    app.showHighscores();
    app.tap("highscores.tab.Daily");
    ASSERT_TRUE(app.waitFor([&] { return server.targets().size() == 1; }));
    app.tap("highscores.tab.Local");
    // Checked right after the tap: going to the local table ends the spinner at once, although the
    // Daily request is still unanswered.
    EXPECT_FALSE(app.context().ui().isBusy());
    server.release();
    app.run(1000);
    // Had the failure been taken for the tab now open, the message would appear here in place of
    // the player's own scores.
    EXPECT_FALSE(messageShown(app));
    EXPECT_EQ(rowsShown(app), (std::vector<Row>{{"1.", "Me", "00:00:01", "99"}}));
}

// The screen is left, by its back control or the back key, while an online list is on its way; the
// answer that comes later builds nothing.
TEST(HighScoreScreen, AnAnswerAfterLeavingBuildsNothing) {
    struct Case {
        const char* way;
        const char* tab;
        // The category in the answer matches the tab, so the answer would be shown if the player
        // had stayed; it is one less than tabIndex.
        int category;
        int tabIndex;
        std::function<void(ResultsApp&)> leave;
    };
    const Case cases[] = {
        {"back control", "Daily", 1, 2, [](ResultsApp& app) { app.tap("backControl"); }},
        {"back key", "Weekly", 2, 3, [](ResultsApp& app) { app.harness().key("back"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        TopListServer server;
        server.answer(c.tab, {200, topListBody(c.category, {{"Late", 1000, 10}}), true});
        DataDir data;
        data.write("settings.json", "{\"highScoreTabIndex\": " + std::to_string(c.tabIndex) + "}");
        ResultsApp app({.site = server.site(), .data = &data});
        app.showHighscores();
        ASSERT_TRUE(app.waitFor([&] { return server.targets().size() == 1; }));
        // The starting point of the test: without a request still under way, leaving would prove
        // nothing.
        ASSERT_TRUE(app.context().ui().isBusy());
        c.leave(app);
        // The way out begins with the input itself and does not wait for the pending answer.
        EXPECT_TRUE(app.context().navigator().isNavigating());
        app.run(300);
        EXPECT_EQ(app.current(), "menu");
        // The spinner belongs to the app's shared interface and would cover the menu if leaving
        // the screen did not end it.
        EXPECT_FALSE(app.context().ui().isBusy());
        // Released only now that the menu is open, so the answer meets a screen that is no longer
        // shown.
        server.release();
        app.run(1000);
        EXPECT_EQ(app.find("highscores.onlineList"), nullptr);
        EXPECT_FALSE(messageShown(app));
        EXPECT_FALSE(app.context().ui().isBusy());
    }
}

TEST(HighScoreScreen, TheLastTabIsRememberedAcrossVisitsAndRuns) {
    TopListServer server;
    server.answer("Weekly", {200, topListBody(2, {{"Week", 2000, 20}}), false});
    // Declared outside the inner block so that the folder outlives the first app and the second
    // one reads the same settings.
    DataDir data;
    {
        ResultsApp app({.site = server.site(), .data = &data});
        app.showHighscores();
        EXPECT_EQ(app.highscores().activeTab(), 1);
        app.tap("highscores.tab.Weekly");
        ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
        // Out to the menu and back: the kept screen opens on Weekly and asks again.
        app.tap("backControl");
        app.run(300);
        ASSERT_EQ(app.current(), "menu");
        // Leaving has removed the old list, so the wait after the return can end only on rows from
        // a new answer.
        EXPECT_EQ(app.find("highscores.onlineList"), nullptr);
        app.showHighscores();
        EXPECT_EQ(app.highscores().activeTab(), 3);
        ASSERT_TRUE(app.waitFor([&] { return !rowsShown(app).empty(); }));
        // One request for each visit: the list is fetched again and not kept from the first time.
        EXPECT_EQ(server.targets().size(), 2u);
    }
    // Read after the first app is gone, so this is what a later run would find on disk.
    const auto settings = readJson(data, "settings.json");
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["highScoreTabIndex"], 3);
    // The second run gets the same folder, and its tab comes from the file alone since nothing is
    // tapped.
    ResultsApp again({.site = server.site(), .data = &data});
    again.showHighscores();
    EXPECT_EQ(again.highscores().activeTab(), 3);
    EXPECT_EQ(tabFrame(again, "Weekly"), 6);
    EXPECT_EQ(tabFrame(again, "Local"), 1);
    ASSERT_TRUE(again.waitFor([&] { return !rowsShown(again).empty(); }));
    EXPECT_EQ(rowsShown(again)[0][1], "Week");
}

TEST(HighScoreScreen, ASubmittedGameReachesTheLocalAndTheOnlineLists) {
    // No answer is prepared here, unlike in the tests with TopListServer: the row in the Daily
    // list below has to come from the game submitted in this test.
    spectra::test::LeaderboardServer server;
    ResultsApp app({.site = server.site()});
    PublicRecord game = finishedGame(20000, 185162);
    app.showGameOver(game);
    app.typeName("Winner");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    // The local list already has the game when the screen opens; the online list has to be asked
    // for and waited for.
    EXPECT_EQ(rowsShown(app), (std::vector<Row>{{"1.", "Winner", "00:03:05", "20,000"}}));
    app.tap("highscores.tab.Daily");
    ASSERT_TRUE(app.waitFor([&] { return app.find("highscores.onlineList") != nullptr; }));
    EXPECT_EQ(rowsShown(app), (std::vector<Row>{{"1.", "Winner", "00:03:05", "20,000"}}));
}

// Straight after Submit the Local tab shows the game just saved in the heading colour; a later visit
// opens the tab chosen last.
TEST(HighScoreScreen, ASubmissionOpensTheLocalTabWithItsRowMarked) {
    DataDir data;
    // The same score and time as the new game: the newcomer is the lower of the two.
    data.write("localScores.json", localTable({{"Top", 90000, 30000}, {"Twin", 185162, 20000}}));
    ResultsApp app({.site = {}, .data = &data});
    // A stored tab other than Local, to show that the submission opens Local for this visit
    // without changing the stored choice.
    app.context().settings().SetHighScoreTabIndex(4);
    PublicRecord game = finishedGame(20000, 185162);
    app.showGameOver(game);
    app.typeName("Winner");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }));
    app.run(300);
    EXPECT_EQ(app.highscores().activeTab(), 1);
    EXPECT_EQ(tabFrame(app, "Local"), 2);
    // Rows are counted from 1 and 0 means none is marked. Top has more points and Twin is equal,
    // so the new game comes third.
    EXPECT_EQ(app.highscores().markedRow(), 3);
    auto colourOf = [&](engine::DisplayObject* object) {
        auto* text = dynamic_cast<kit::TextGroup*>(object);
        // An object that is not a text group gives the default colour instead of stopping the test
        // here.
        return text == nullptr ? engine::Color{} : text->mainText().style().color;
    };
    const auto heading = colourOf(app.find("highscores.heading.Name"));
    for (int row = 1; row <= 3; ++row) {
        auto* line = app.find("highscores.row." + std::to_string(row));
        ASSERT_NE(line, nullptr);
        const auto colour = colourOf(line->findByName("highscores.cell.name"));
        // Checks both directions at once: row 3 must have the heading colour and rows 1 and 2 must
        // not.
        EXPECT_EQ(colour == heading, row == 3) << "row " << row;
    }
    EXPECT_EQ(rowsShown(app)[2][1], "Winner");
    // The remembered tab is untouched, and a visit from the menu opens it with nothing marked.
    EXPECT_EQ(app.context().settings().getHighscoreTabIndex(), 4);
    // Passes through the menu so that the next showing counts as a visit of its own, not as the
    // one that followed the submission.
    app.context().navigator().goTo<scenes::MenuScene>();
    app.run(300);
    app.showHighscores();
    EXPECT_EQ(app.highscores().activeTab(), 4);
    EXPECT_EQ(app.highscores().markedRow(), 0);
}

TEST(HighScoreScreen, TopListAddressEncodesEveryValue) {
    EXPECT_EQ(scenes::highscores::topListUrl("http://h/services/", "Daily", "1234"),
              "http://h/services/leaderboard/gettop100?applicationid=1&category=Daily&pid=1234");
    // Without the encoding, the & in the category would start a parameter of its own, x=1, and the
    // category would end at "All Time".
    EXPECT_EQ(
        scenes::highscores::topListUrl("http://h/services/", "All Time&x=1", "1/2"),
        "http://h/services/leaderboard/gettop100?applicationid=1&category=All%20Time%26x%3D1&pid=1%2F2");
}

TEST(HighScoreScreen, Screenshot) {
    TopListServer server;
    // Games the service replayed carry the check; two from before the replay do not.
    nlohmann::json list = nlohmann::json::parse(topListBody(1, {{"Marguerite-Anne", 3723000, 48210},
                                                                {"Kai", 1854000, 31875},
                                                                {"Zoë", 985162, 20000},
                                                                {"Tom", 600000, 9540},
                                                                {"Priya", 420500, 7215},
                                                                {"Li", 185162, 1234}}));
    // Turns the check off for the third and fifth rows, Zoë and Priya, by an explicit false.
    for (std::size_t i = 0; i < list["Ranks"].size(); ++i) list["Ranks"][i]["Verified"] = i != 2 && i != 4;
    server.answer("Daily", {200, list.dump(), false});
    DataDir data;
    data.write("settings.json", R"({"highScoreTabIndex": 2})");
    // Drawn at twice the size, for a sharper picture.
    ResultsApp app({.scale = 2, .site = server.site(), .data = &data});
    app.showHighscores();
    ASSERT_TRUE(app.waitFor([&] { return rowsShown(app).size() == 6; }));
    app.run(100);
    saveScreen(app, "screen-highscores.png");
}

}  // namespace
}  // namespace spectra::e2e::results

namespace spectra::e2e::results {
namespace {

// Names in other scripts draw in the rows and in the name field from fonts that have every character
// (the pictures are kept to be looked at).
TEST(HighScoreScreen, NamesInEveryScriptDrawInTheRowsAndTheNameField) {
    // Each name is under the 13 bytes a row shows, the longest being the Cyrillic one with 12, so
    // none is cut and each can be looked up whole.
    const std::vector<std::string> names = {"Zoë", "Ωμέγα", "Жёлтый", "山田", "🎲 Kai"};
    TopListServer server;
    std::vector<std::tuple<std::string, double, double>> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double n = static_cast<double>(i);
        // Times rise and scores fall with the index, so the rows keep the order of the names.
        rows.emplace_back(names[i], 1000 * (n + 1), 500 - 10 * n);
    }
    server.answer("Daily", {200, topListBody(1, rows), false});
    ResultsApp app({.scale = 2, .site = server.site()});
    // Splits a text into runs by font, the way fontRuns chooses them, and fails as soon as one run
    // has a character its font lacks. An emoji followed by Latin letters may need more than one
    // font.
    auto drawable = [&app](engine::Text& text) {
        engine::Resources& r = app.app().resources();
        // The fonts are asked for in pixels, so the style's size is multiplied by the scale of the
        // screen.
        const float size = text.style().fontSize * r.pixelScale();
        for (const engine::FontRun& run :
             engine::fontRuns(r, r.font(text.style().font, size), size, text.text()))
            if (!engine::fontCovers(run.font, run.text)) return false;
        return true;
    };
    app.showHighscores();
    app.tap("highscores.tab.Daily");
    ASSERT_TRUE(app.waitFor([&] { return rowsShown(app).size() == names.size(); }));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Found by its exact text, so a name altered on its way from the answer to the row would
        // be missed here.
        engine::Text* name = app.harness().findText(names[i]);
        ASSERT_NE(name, nullptr) << names[i];
        EXPECT_TRUE(drawable(*name)) << names[i];
    }
    // Kept where the test runner keeps its files, to be looked at.
    EXPECT_TRUE(app.harness().screenshot(::testing::TempDir() + "names-highscores.png"));

    PublicRecord game = finishedGame(1234, 61000);
    app.showGameOver(game);
    for (const std::string& typed : {std::string("山田"), std::string("🎲 Kai"), std::string("Ωμέγα")}) {
        auto* field = dynamic_cast<engine::TextField*>(app.find("gameover.name"));
        ASSERT_NE(field, nullptr);
        // Emptied before each name, so that the field holds just what is typed in this pass.
        field->setText("");
        app.typeName(typed);
        EXPECT_EQ(field->text(), typed);
        // The field keeping the text is not enough: the text object that draws it is looked up
        // too, and its fonts are checked.
        engine::Text* shown = app.harness().findText(typed);
        ASSERT_NE(shown, nullptr) << typed;
        EXPECT_TRUE(drawable(*shown)) << typed;
    }
    EXPECT_TRUE(app.harness().screenshot(::testing::TempDir() + "names-gameover.png"));
}

}  // namespace
}  // namespace spectra::e2e::results
