// The statistics screen from the menu, over a real history file, on the smallest and the largest
// profile; and the share of a game of today's deal from the game-over screen, before Submit and
// with the service's place after it, through SDL's clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include "core/daily_deal.h"
#include "core/game_history.h"
#include "core/share_text.h"
#include "core/utility.h"
#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/platform/share.h"
#include "engine/shapes.h"
#include "engine/widgets/scroll_view.h"
#include "results_fixture.h"
#include "scenes/menu/menu.h"
#include "scenes/statistics/statistics_scene.h"
#include "support/printed_name.h"

namespace spectra::e2e::results {
namespace {

namespace st = scenes::statistics;

std::string today(ResultsApp& app) {
    return utcDay(app.context().core().clock().unixSeconds());
}

// Six weeks of play up to yesterday: today's deal every day but one eight days back (so the streak
// is 7), a practice game every fifth day and a free deal every seventh, scores rising slowly.
GameHistory sampleHistory(const std::string& day) {
    const std::int64_t now = *dayNumber(day);
    GameHistory history;
    const char* words[][2] = {{"QUARTZ", "BGBGBG"}, {"JINX", "RRRR"}, {"GLOWWORMS", "RGBYPRRRR"},
                              {"FIZZ", "YPYP"},     {"VEX", "GGB"},   {"JUKEBOXES", "PPGGRRYYB"}};
    int g = 0;
    for (std::int64_t d = now - 42; d < now; ++d) {
        if (d == now - 8) continue;
        // 0: the day's counted game, 1: practice, 2: a free deal.
        for (int kind = 0; kind < 3; ++kind, ++g) {
            if ((kind == 1 && d % 5 != 0) || (kind == 2 && d % 7 != 0)) continue;
            PublicRecord r;
            const auto& w = words[static_cast<std::size_t>(g) % std::size(words)];
            const std::int64_t score = 1200 + (d - now + 42) * 45 + (g * 7919 % 13) * 180 - kind * 300;
            r.Words = {WordRecord{w[0], w[1], score / 3, std::string(std::string_view(w[0]).size(), '0'), 1000},
                       WordRecord{"OX", "GR", score - score / 3, "00", 2000}};
            r.TotalScore = score;
            r.TotalGameTime = 180000.5 + static_cast<double>(g) * 1000;
            r.Statistics.TotalWords = 2;
            r.Statistics.TotalMatching = g % 4;
            r.Statistics.TotalAlternating = g % 3;
            r.Statistics.TotalTwoPlusTwo = g % 2;
            r.Statistics.TotalUnique = g % 6 == 0 ? 1 : 0;
            r.Statistics.BestWord = r.Words[0];
            if (kind < 2) {
                r.Day = dayOfNumber(d);
                r.Practice = kind == 1;
            }
            HistoryGame game = historyGameOf(r, (d + 1) * 86400 - 3600 + kind * 60);
            if (kind == 0 && d == now - 1) {
                game.Rank = 4;
                game.Players = 57;
            }
            addToHistory(history, game);
        }
    }
    return history;
}

// The smallest and the largest content area of all the profiles.
std::vector<Profile> smallestAndLargest() {
    const std::vector<Profile> all = allProfiles();
    const auto area = [](const Profile& p) { return p.content.width * p.content.height; };
    const auto [least, most] =
        std::minmax_element(all.begin(), all.end(), [&](const auto& a, const auto& b) { return area(a) < area(b); });
    return {*least, *most};
}

class StatisticsScreen : public ::testing::TestWithParam<Profile> {};

TEST_P(StatisticsScreen, FromTheMenuItDrawsTheHistoryInsideTheScreen) {
    const Profile p = GetParam();
    ResultsApp app({.width = p.content.width, .height = p.content.height, .scale = 2, .profile = p.name, .site = {}});
    const std::string day = today(app);
    const GameHistory history = sampleHistory(day);
    ASSERT_TRUE(app.context().files().SaveFile(GAME_HISTORY_FILE, toJson(history)));
    const HistoryFigures expected = historyFigures(history, day);
    ASSERT_EQ(expected.streak, 7);

    app.context().navigator().goTo<scenes::MenuScene>({.fadeMs = 10});
    app.run(300);
    app.tap("statisticsButton");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == st::StatisticsScene::NAME; }, 2000));
    app.run(500);
    EXPECT_EQ(app.text("statistics.figure.games"), utility::CommaValue(std::int64_t{expected.games}));
    EXPECT_EQ(app.text("statistics.figure.streak"), "7");
    EXPECT_EQ(app.text("statistics.figure.bestStreak"), std::to_string(expected.bestStreak));
    EXPECT_EQ(app.text("statistics.figure.best"), utility::CommaValue(expected.bestScore));

    // One bar per game of the chart, the average drawn through all of them.
    auto* average = dynamic_cast<engine::Line*>(app.find("statistics.scores.average"));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->points.size(), st::CHART_GAMES);
    EXPECT_NE(app.find("statistics.scores.bar." + std::to_string(st::CHART_GAMES)), nullptr);
    EXPECT_EQ(app.find("statistics.scores.bar." + std::to_string(st::CHART_GAMES + 1)), nullptr);

    // The calendar: the streak in the heading's colour joined by bands, the missed day empty.
    const auto heading = app.context().theme().color("heading1");
    const std::int64_t now = *dayNumber(day);
    const auto cell = [&](std::int64_t d) {
        return dynamic_cast<engine::Rectangle*>(app.find("statistics.calendar." + dayOfNumber(d)));
    };
    for (std::int64_t d = now - 7; d < now; ++d) {
        ASSERT_NE(cell(d), nullptr) << dayOfNumber(d);
        EXPECT_EQ(cell(d)->fillColor, heading) << dayOfNumber(d);
    }
    EXPECT_NE(app.find("statistics.calendar.band." + dayOfNumber(now - 1)), nullptr);
    EXPECT_EQ(app.find("statistics.calendar.band." + dayOfNumber(now - 7)), nullptr) << "the streak's first day";
    EXPECT_EQ(cell(now - 8)->fillColor.a, 0) << "the missed day";
    EXPECT_NE(cell(now - 9)->fillColor, heading) << "a counted day before the streak";
    EXPECT_NE(cell(now - 9)->fillColor.a, 0);
    EXPECT_EQ(cell(now)->strokeWidth, 2) << "today outlined, not yet played";
    EXPECT_NE(app.text("statistics.calendar.legend").find("Streak 7"), std::string::npos);
    for (std::size_t pattern = 1; pattern <= HISTORY_PATTERN_COUNT; ++pattern) {
        EXPECT_EQ(app.text("statistics.patterns.count." + std::to_string(pattern)),
                  utility::CommaValue(std::int64_t{expected.patterns[pattern - 1]}));
    }
    ASSERT_NE(app.find("statistics.word.longest"), nullptr);
    EXPECT_EQ(dynamic_cast<engine::Group*>(app.find("statistics.word.longest"))->numChildren(),
              expected.longestWord->Word.size());

    // Every chart fits the list's width, on the smallest screen as on the largest.
    auto* scroll = dynamic_cast<engine::ScrollView*>(app.find("statistics.scroll"));
    ASSERT_NE(scroll, nullptr);
    const engine::Bounds content = scroll->content().contentBounds();
    const engine::Bounds box = scroll->contentBounds();
    EXPECT_GE(content.xMin, box.xMin - 0.5f);
    EXPECT_LE(content.xMax, box.xMax + 0.5f);
    saveScreen(app, "screen-statistics-" + p.name + ".png");
    scroll->scrollTo(app.find("statistics.heading.calendar")->y - 4);
    app.run(100);
    saveScreen(app, "screen-statistics-" + p.name + "-calendar.png");
    scroll->scrollTo(scroll->maxScroll());
    app.run(100);
    saveScreen(app, "screen-statistics-" + p.name + "-end.png");

    // Back to the menu, a game more, and the screen shows it on the next visit.
    app.tap("backControl");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::MenuScene::NAME; }, 2000));
    PublicRecord more = finishedGame(99999, 100000);
    more.Day = day;
    ASSERT_TRUE(HistoryFile(app.context().files()).Append(more, app.context().core().clock().unixSeconds()));
    app.run(300);
    app.tap("statisticsButton");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == st::StatisticsScene::NAME; }, 2000));
    app.run(300);
    EXPECT_EQ(app.text("statistics.figure.streak"), "8");
    EXPECT_EQ(app.text("statistics.figure.best"), "99,999");
}

INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, StatisticsScreen, ::testing::ValuesIn(smallestAndLargest()),
                         test::PrintedName{});

TEST(StatisticsScreenEmpty, WithoutAFinishedGameItSaysWhatWillShow) {
    ResultsApp app;
    app.context().navigator().goTo<st::StatisticsScene>({.fadeMs = 10});
    app.run(300);
    EXPECT_EQ(app.text("statistics.empty"), st::EMPTY_TEXT);
    EXPECT_EQ(app.find("statistics.figure.games"), nullptr);
}

// SDL's clipboard belongs to its video part, which a window brings up; the headless harness has none.
struct VideoUp {
    VideoUp() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    ~VideoUp() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST(ShareTodaysDeal, TheTextGoesToTheClipboardBeforeSubmitAndWithThePlaceAfter) {
    const VideoUp video;
    TopListServer service;
    ResultsApp app({.site = service.site()});
    const std::string day = today(app);
    service.answer("submitData", {200, R"({"Status":"Success","DailyRank":2,"DailyPlayers":3})"});
    service.answer("getdaily:" + day, {200, nlohmann::json{{"Day", day}, {"Ranks", nlohmann::json::array()}}.dump()});

    // A game of another kind has nothing to share.
    PublicRecord free = finishedGame(1000, 50000);
    app.showGameOver(free);
    EXPECT_FALSE(app.find("gameover.share")->isVisible);
    app.showHighscores();

    PublicRecord game = finishedGame(4321, 61000);
    game.Day = day;
    app.showGameOver(game);
    ASSERT_TRUE(app.find("gameover.share")->isVisible);
    app.tap("gameover.share");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }));
    const auto said = app.overlayTexts();
    EXPECT_NE(std::find(said.begin(), said.end(), scenes::gameover::SHARE_COPIED_TEXT), said.end());
    const std::string site = service.site();
    EXPECT_EQ(engine::clipboardText(), shareText(game, std::nullopt, site));
    EXPECT_NE(engine::clipboardText().find(dailyListAddress(site, day)), std::string::npos);
    app.answerAlert("OK");
    ASSERT_TRUE(app.waitFor([&] { return !app.alertShowing(); }));

    // After Submit the place comes with it, and the list follows the share.
    app.typeName("Ada");
    app.tap("gameover.submit");
    ASSERT_TRUE(app.waitFor([&] { return app.alertShowing(); }));
    app.answerAlert(scenes::gameover::SHARE_LABEL);
    ASSERT_TRUE(app.waitFor([&] {
        const auto texts = app.overlayTexts();
        return std::find(texts.begin(), texts.end(), scenes::gameover::SHARE_COPIED_TEXT) != texts.end();
    }));
    EXPECT_EQ(engine::clipboardText(), shareText(game, DailyPlace{2, 3}, site));
    EXPECT_NE(engine::clipboardText().find(", 2nd of 3\n"), std::string::npos);
    app.answerAlert("OK");
    ASSERT_TRUE(app.waitFor([&] { return app.current() == "highscores"; }, 2000));
}

}  // namespace
}  // namespace spectra::e2e::results
