// Nothing clipped, nothing overlapping: every screen on every device profile keeps its titles, texts
// and controls inside the content area and clear of the advert band, and every list cell keeps to its
// column, with a name of thirteen W and the largest numbers a service may send.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "core/daily_deal.h"
#include "core/game_history.h"
#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/text.h"
#include "engine/text_fit.h"
#include "engine/widgets/scroll_view.h"
#include "kit/text_group.h"
#include "results_fixture.h"
#include "scenes/about/about.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/help/help.h"
#include "scenes/hindsight/hindsight_scene.h"
#include "scenes/replay/replay_scene.h"
#include "scenes/loading/loading.h"
#include "scenes/menu/menu.h"
#include "scenes/menu/tile_rain.h"
#include "scenes/settings/settings.h"
#include "scenes/statistics/statistics_scene.h"
#include "services/ad_banner.h"
#include "services/score_table.h"
#include "support/printed_name.h"

namespace spectra::e2e::results {
namespace {

using engine::Bounds;
namespace hs = scenes::highscores;

constexpr float TOLERANCE = 0.5f;  // rounding of rotated boxes
const std::string WIDE_NAME = "WWWWWWWWWWWWW";

std::string describe(const Bounds& b) {
    return "(" + std::to_string(b.xMin) + ", " + std::to_string(b.yMin) + ")-(" + std::to_string(b.xMax) +
           ", " + std::to_string(b.yMax) + ")";
}

// What a player sees of a screen and can touch: every visible text and every object with a handler,
// each with its box in content units. A scroll view counts by its box; what scrolls inside it is its
// own business (clipped by it).
struct Shown {
    std::string what;
    Bounds box;
};

Bounds scrollBox(engine::ScrollView& view) {
    const auto t = view.contentTransform();
    const engine::Vec2 a = t.apply(engine::Vec2{-view.width() / 2, -view.height() / 2});
    const engine::Vec2 b = t.apply(engine::Vec2{view.width() / 2, view.height() / 2});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void collect(engine::DisplayObject& object, float opacity, std::vector<Shown>& out) {
    const float alpha = opacity * object.alpha;
    if (!object.isVisible || (alpha <= 0 && !object.isHitTestable)) return;
    const std::string label = object.name.empty() ? std::string("unnamed") : object.name;
    if (auto* text = dynamic_cast<engine::Text*>(&object); text && !text->text().empty()) {
        out.push_back({"text \"" + text->text() + "\"", text->contentBounds()});
    }
    if (object.onTouch() || object.onTap()) out.push_back({"control " + label, object.contentBounds()});
    auto* group = dynamic_cast<engine::Group*>(&object);
    if (group == nullptr) return;
    auto* scroll = dynamic_cast<engine::ScrollView*>(group);
    if (scroll != nullptr) out.push_back({"scroll view " + label, scrollBox(*scroll)});
    for (std::size_t i = 0; i < group->numChildren(); ++i) {
        engine::DisplayObject& child = group->child(i);
        if (scroll != nullptr && &child == &scroll->content()) continue;
        collect(child, alpha, out);
    }
}

struct ScreenCase {
    const char* what;
    const char* screen;
    const char* title;  // the title's name; every screen but the play screen has one
    std::function<void(ResultsApp&)> show;
};

template <typename S, typename P = typename S::Params>
std::function<void(ResultsApp&)> visit(P params = {}) {
    return [params](ResultsApp& app) {
        app.context().navigator().goTo<S>({.fadeMs = 200}, params);
        app.run(500);
    };
}

// A screen added to the game is added here (and a title or control that moves into the band fails).
std::vector<ScreenCase> screenCases(PublicRecord& game, PublicRecord& dailyGame) {
    return {
        {"menu", scenes::MenuScene::NAME, "title", visit<scenes::MenuScene>()},
        {"instructions", scenes::HelpScene::NAME, "helpTitle", visit<scenes::HelpScene>()},
        {"settings", scenes::SettingsScene::NAME, "settingsTitle", visit<scenes::SettingsScene>()},
        {"about", scenes::AboutScene::NAME, "aboutTitle", visit<scenes::AboutScene>()},
        {"high scores", hs::HighscoresScene::NAME, "highscores.title", visit<hs::HighscoresScene>()},
        // The Daily tab shows the switch between all of today's games and today's deal.
        {"high scores, Daily tab", hs::HighscoresScene::NAME, "highscores.title",
         [](ResultsApp& app) {
             visit<hs::HighscoresScene>()(app);
             app.tap("highscores.tab.Daily");
             app.run(100);
             ASSERT_TRUE(app.find("highscores.switch.deal")->isVisible);
         }},
        {"game over", scenes::gameover::GameoverScene::NAME, "gameover.title",
         visit<scenes::gameover::GameoverScene>({.record = game})},
        {"look back", scenes::hindsight::HindsightScene::NAME, "hindsight.title",
         [&game](ResultsApp& app) {
             visit<scenes::hindsight::HindsightScene>({.record = game})(app);
             ASSERT_TRUE(app.waitFor([&] { return app.find("hindsight.message") != nullptr; }));
         }},
        // After another screen: going to the screen already shown does not show it again.
        {"game over, today's deal", scenes::gameover::GameoverScene::NAME, "gameover.title",
         [&dailyGame](ResultsApp& app) {
             visit<scenes::gameover::GameoverScene>({.record = dailyGame})(app);
             ASSERT_FALSE(app.text("gameover.kind").empty());
         }},
        // Without a service the replay says it has none to fetch the game from.
        {"replay", scenes::replay::ReplayScene::NAME, "replay.title",
         [](ResultsApp& app) {
             visit<scenes::replay::ReplayScene>({.gameId = 5, .name = "Layout"})(app);
             ASSERT_FALSE(app.text("replay.message").empty());
         }},
        {"statistics", scenes::statistics::StatisticsScene::NAME, "statistics.title",
         visit<scenes::statistics::StatisticsScene>()},
        {"loading", scenes::LoadingScene::NAME, "title",
         [](ResultsApp& app) {
             app.context().navigator().goTo<scenes::LoadingScene>({.fadeMs = 200}, {.isNewGame = true});
             app.run(250);  // fully in, the word list not yet read
         }},
        {"play", scenes::gameplay::GameplayScene::NAME, nullptr,
         [](ResultsApp& app) {
             ASSERT_TRUE(app.waitFor([&] { return app.current() == "gameplay"; }, 2000));
         }},
    };
}

class ScreenLayoutTest : public ::testing::TestWithParam<Profile> {};

TEST_P(ScreenLayoutTest, TitlesTextsAndControlsStayInsideAndClearOfTheAdvert) {
    const Profile p = GetParam();
    DataDir data;
    data.write("settings.json", R"({"firstLaunch": false})");
    GameHistory history;
    for (int i = 0; i < 3; ++i) {
        PublicRecord played = finishedGame(1000 + i * 500, 60000 + i);
        played.Day = dayOfNumber(20000 + i);
        addToHistory(history, historyGameOf(played, 1'728'000'000 + i * 86400));
    }
    data.write(GAME_HISTORY_FILE, toJson(history).dump());
    ResultsApp app(
        {.width = p.content.width, .height = p.content.height, .profile = p.name, .site = {}, .data = &data});
    const float width = app.context().contentWidth(), height = app.context().contentHeight();
    const float band = app.context().advertBottom();
    PublicRecord game = finishedGame(10033, 754000);
    PublicRecord dailyGame = finishedGame(8800, 600000);
    dailyGame.Day = "2026-12-24";

    for (const ScreenCase& screen : screenCases(game, dailyGame)) {
        SCOPED_TRACE(screen.what);
        screen.show(app);
        ASSERT_EQ(app.current(), screen.screen);

        // The simulator's box is what the band stands for: the band covers it, and only the
        // desktop and the browser, which never show an advert, have none.
        engine::DisplayObject* advert = app.app().overlay().findByName(services::AD_PLACEHOLDER_NAME);
        EXPECT_EQ(advert != nullptr, app.app().device().isSimulator);
        if (advert != nullptr) {
            EXPECT_LE(advert->contentBounds().yMax, band + TOLERANCE);
        }
        EXPECT_EQ(band > 0, app.app().device().isSimulator || app.app().device().isApple() ||
                                app.app().device().isAndroidFamily());

        auto* scene = app.context().scenes().find(screen.screen);
        ASSERT_NE(scene, nullptr);
        if (screen.title != nullptr) {
            engine::DisplayObject* title = scene->view().findByName(screen.title);
            ASSERT_NE(title, nullptr) << screen.title;
            const Bounds b = title->contentBounds();
            EXPECT_GE(b.xMin, 0) << "title " << describe(b);
            EXPECT_LE(b.xMax, width) << "title " << describe(b);
            EXPECT_GE(b.yMin, band - TOLERANCE) << "title " << describe(b);
        }
        std::vector<Shown> shown;
        collect(scene->view(), 1, shown);
        ASSERT_FALSE(shown.empty());
        for (const Shown& s : shown) {
            EXPECT_TRUE(s.box.xMin >= -TOLERANCE && s.box.xMax <= width + TOLERANCE &&
                        s.box.yMin >= band - TOLERANCE && s.box.yMax <= height + TOLERANCE)
                << s.what << " at " << describe(s.box) << " on " << width << " x " << height << " below "
                << band;
        }
    }
}

// A profile's content area with no service and no saved data.
AppOptions offline(const Profile& p) {
    return {.width = p.content.width, .height = p.content.height, .profile = p.name, .site = {}, .data = nullptr};
}

// A clip as the player sees it, in content units.
Bounds clipOf(engine::Group& group) {
    const auto t = group.contentTransform();
    const engine::Vec2 a = t.apply(engine::Vec2{group.clip->xMin, group.clip->yMin});
    const engine::Vec2 b = t.apply(engine::Vec2{group.clip->xMax, group.clip->yMax});
    return {a.x, a.y, b.x, b.y};
}

// Text scrolled up disappears at the title's lower edge, never between or under its tiles.
TEST_P(ScreenLayoutTest, InstructionsAreClippedBelowTheirTitle) {
    const Profile p = GetParam();
    ResultsApp app(offline(p));
    visit<scenes::HelpScene>()(app);
    auto* scroll = dynamic_cast<engine::ScrollView*>(app.find("help.scroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(scroll->clip.has_value());
    const Bounds title = app.find("helpTitle")->contentBounds();
    const Bounds clip = clipOf(*scroll);
    EXPECT_GE(clip.yMin, title.yMax - TOLERANCE) << describe(clip) << " under " << describe(title);
    // Scrolled down, the first line of the page lies above the clip: it is not drawn.
    scroll->scrollTo(scroll->maxScroll());
    app.run(50);
    EXPECT_LT(scroll->content().contentBounds().yMin, clip.yMin);
    EXPECT_LE(clip.yMax, app.find("backControl")->contentBounds().yMin + TOLERANCE);
}

// The rain is cut only where it comes in under the title: falling tiles leave through the foot of
// the window.
TEST_P(ScreenLayoutTest, MenuRainFallsOutOfTheWindow) {
    const Profile p = GetParam();
    ResultsApp app(offline(p));
    visit<scenes::MenuScene>()(app);
    auto* rain = dynamic_cast<engine::Group*>(app.find("rain"));
    ASSERT_NE(rain, nullptr);
    ASSERT_TRUE(rain->clip.has_value());
    const Bounds clip = clipOf(*rain);
    EXPECT_GE(clip.yMax, app.context().centerY() + scenes::TileRain::END_BELOW_CENTER);
    EXPECT_GT(clip.yMax, app.context().contentHeight() + scenes::TileRain::TILE_REACH);
    EXPECT_GT(clip.yMin, 0);  // still cut at the top, where the mask hides the tiles' start
}

// The maker's paragraph runs on below the logo at its own line pitch: no gap where the part beside
// the logo ends, and neither part over the logo.
// The definitions' credit fits between the thanks and the footer, below an advert band too.
TEST_P(ScreenLayoutTest, AboutCreditStandsBetweenTheThanksAndTheFooter) {
    ResultsApp app(offline(GetParam()));
    visit<scenes::AboutScene>()(app);
    const Bounds credit = app.find("about.definitions")->contentBounds();
    EXPECT_GE(credit.yMin, app.find("about.thanks")->contentBounds().yMax) << describe(credit);
    EXPECT_LE(credit.yMax, app.find("about.footer")->contentBounds().yMin) << describe(credit);
}

TEST_P(ScreenLayoutTest, AboutTextWrapsTightlyAroundTheLogo) {
    const Profile p = GetParam();
    ResultsApp app(offline(p));
    visit<scenes::AboutScene>()(app);
    const Bounds logo = app.find("about.companyLogo")->contentBounds();
    auto* beside = dynamic_cast<kit::TextGroup*>(app.find("about.makerBeside"));
    auto* below = dynamic_cast<kit::TextGroup*>(app.find("about.makerBelow"));
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(below, nullptr);
    const Bounds b = beside->mainText().contentBounds();
    const Bounds u = below->mainText().contentBounds();
    const float pitch =
        engine::Text::lineHeight(beside->mainText().style().font, scenes::AboutScene::TEXT_SIZE);
    EXPECT_GE(b.xMin, logo.xMax);
    EXPECT_GE(u.yMin, logo.yMax);
    EXPECT_NEAR(u.yMin - b.yMin, b.height(), 0.5f);
    // Whole lines: the part beside the logo ends on a line, and it reaches the logo's foot.
    EXPECT_NEAR(std::fmod(b.height() + 0.25f, pitch), 0.25f, 0.5f);
    EXPECT_GE(b.yMax, logo.yMax);
    EXPECT_LT(b.yMax, logo.yMax + pitch);
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, ScreenLayoutTest, ::testing::ValuesIn(allProfiles()),
                         spectra::test::PrintedName{});

// The cells of every row of the shown list, with the columns they belong to.
struct Cell {
    const char* name;
    hs::Column column;
};
constexpr Cell CELLS[] = {{"position", hs::POSITION_COLUMN},
                          {"name", hs::NAME_COLUMN},
                          {"time", hs::TIME_COLUMN},
                          {"score", hs::SCORE_COLUMN}};

struct ListCase {
    const char* what;
    int tab;
};

void expectRowsKeepToTheirColumns(ResultsApp& app, const char* listName, std::size_t rows) {
    engine::DisplayObject* list = app.find(listName);
    ASSERT_NE(list, nullptr) << listName;
    // The list's own middle: the screen's centre for the plain list, the view's for a scrolling one.
    const float middle = app.context().centerX();
    for (std::size_t i = 1; i <= rows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        engine::DisplayObject* row = list->findByName("highscores.row." + std::to_string(i));
        ASSERT_NE(row, nullptr);
        float previousRight = -1e9f;
        for (const Cell& cell : CELLS) {
            auto* text =
                dynamic_cast<kit::TextGroup*>(row->findByName(std::string("highscores.cell.") + cell.name));
            ASSERT_NE(text, nullptr) << cell.name;
            // The shadow counts: it is drawn too.
            const Bounds b = text->contentBounds();
            EXPECT_GE(b.xMin, middle + cell.column.left - TOLERANCE) << cell.name << " " << text->text();
            EXPECT_LE(b.xMax, middle + cell.column.right + TOLERANCE) << cell.name << " " << text->text();
            EXPECT_GT(b.xMin, previousRight) << cell.name << " runs into the cell before it";
            previousRight = b.xMax;
        }
        // The check of a replayed game keeps to its own column, clear of the name and the time.
        if (engine::DisplayObject* check = row->findByName("highscores.cell.verified")) {
            const Bounds c = check->contentBounds();
            EXPECT_GE(c.xMin, middle + hs::CHECK_COLUMN.left - TOLERANCE);
            EXPECT_LE(c.xMax, middle + hs::CHECK_COLUMN.right + TOLERANCE);
            EXPECT_GT(c.xMin, row->findByName("highscores.cell.name")->contentBounds().xMax);
            EXPECT_LT(c.xMax, row->findByName("highscores.cell.time")->contentBounds().xMin);
        }
    }
}

// The list of a day's deal as the service sends it.
std::string dayListBody(const std::string& day,
                        const std::vector<std::tuple<std::string, double, double>>& rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (const auto& [name, time, score] : rows) {
        ranks.push_back({{"Name", name}, {"PlayTime", time}, {"Score", score}, {"Verified", true}});
    }
    return nlohmann::json{{"Day", day}, {"Ranks", ranks}}.dump();
}

class ListLayoutTest : public ::testing::TestWithParam<Profile> {};

// Thirteen W do not fit the name column at any size worth reading: the name is cut with an ellipsis.
// The largest play time and score a service may send are fitted as well. The local table is full, so
// where the advert band makes the list short its fifteen rows scroll rather than run under the back
// arrow.
TEST_P(ListLayoutTest, LongNamesAndHugeNumbersKeepToTheirColumns) {
    const Profile p = GetParam();
    TopListServer server;
    const std::vector<std::tuple<std::string, double, double>> rows = {
        {WIDE_NAME, hs::MAX_PLAY_TIME_MS, hs::MAX_ONLINE_SCORE},
        {"Bo", 754000, 308880},
        {"Average Name1", 3723000, 999}};
    server.answer("Daily", {200, topListBody(1, rows)});
    server.answer("AllTime", {200, topListBody(3, rows)});
    DataDir data;
    services::ScoreTable table;
    for (int i = 0; i < 15; ++i) {
        PublicRecord played = finishedGame(99999 - i * 7, 86'399'000);
        table.Ranks.push_back(
            services::makeRankRecord(i == 0 ? WIDE_NAME : "Player" + std::to_string(i), played));
    }
    data.write("localScores.json", services::toJson(table).dump());
    data.write("settings.json", R"({"firstLaunch": false, "highScoreTabIndex": 1})");
    ResultsApp app({.width = p.content.width,
                    .height = p.content.height,
                    .scale = 2,  // for the screenshot
                    .profile = p.name,
                    .site = server.site(),
                    .data = &data});
    const std::string day = utcDay(app.context().core().clock().unixSeconds());
    server.answer("getdaily:" + day, {200, dayListBody(day, rows)});
    app.showHighscores();

    const Bounds back = app.find("backControl")->contentBounds();
    // How far down a list draws: a scrolling one to the foot of its clip, a plain one its last row.
    auto listBottom = [&](const char* name) {
        engine::DisplayObject* list = app.find(name);
        if (auto* scroll = dynamic_cast<engine::ScrollView*>(list); scroll && scroll->clip) {
            return scroll->contentTransform().apply(engine::Vec2{0, scroll->clip->yMax}).y;
        }
        return list->contentBounds().yMax;
    };

    {
        SCOPED_TRACE("local");
        expectRowsKeepToTheirColumns(app, "highscores.localList", 15);
        EXPECT_LE(listBottom("highscores.localList"), back.yMin + TOLERANCE);
        const std::string name = textsUnder(*app.find("highscores.row.1"))[1];
        EXPECT_TRUE(name.starts_with("WWW") && name.ends_with(engine::ELLIPSIS)) << name;
        // A row still opens its look back where the table scrolls, and back comes back to it.
        app.tap("highscores.lookBack.2");
        ASSERT_TRUE(app.waitFor([&] { return app.current() == scenes::hindsight::HindsightScene::NAME; }));
        app.tap("backControl");
        ASSERT_TRUE(app.waitFor([&] {
            return app.current() == hs::HighscoresScene::NAME && app.find("highscores.localList") != nullptr;
        }));
        app.run(300);
    }
    // The online lists, each with the wide name and the largest numbers a service may send.
    struct OnlineCase {
        const char* what;
        const char* tap;
    };
    for (const OnlineCase& online : {OnlineCase{"All Time tab", "highscores.tab.AllTime"},
                                     OnlineCase{"Daily tab, all of today's games", "highscores.tab.Daily"},
                                     OnlineCase{"today's deal", "highscores.switch.deal"}}) {
        SCOPED_TRACE(online.what);
        app.tap(online.tap);
        ASSERT_TRUE(app.waitFor(
            [&] { return app.find("highscores.onlineList") != nullptr && !app.context().ui().isBusy(); }));
        app.run(100);
        expectRowsKeepToTheirColumns(app, "highscores.onlineList", 3);
        EXPECT_LE(listBottom("highscores.onlineList"), back.yMin + TOLERANCE);
        if (engine::DisplayObject* toggle = app.find("highscores.switch.all"); toggle->isVisible) {
            EXPECT_LE(listBottom("highscores.onlineList"), toggle->contentBounds().yMin + TOLERANCE);
        }
        const auto cells = textsUnder(*app.find("highscores.row.1"));
        EXPECT_TRUE(cells[1].starts_with("WWW") && cells[1].ends_with(engine::ELLIPSIS)) << cells[1];
        EXPECT_TRUE(cells[3].starts_with("1,000") && cells[3].ends_with(engine::ELLIPSIS)) << cells[3];
        // A name that fits stays whole, and so does the best score a game can reach.
        const auto second = textsUnder(*app.find("highscores.row.2"));
        EXPECT_EQ(second[1], "Bo");
        EXPECT_EQ(second[3], "308,880");
    }
    // The band's placeholder as the menu draws it, so the picture shows what the title keeps clear of.
    app.context().showAd();
    app.run(50);
    saveScreen(app, "layout-profiles/" + p.name + ".png");
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, ListLayoutTest, ::testing::ValuesIn(allProfiles()),
                         spectra::test::PrintedName{});

}  // namespace
}  // namespace spectra::e2e::results
