// The tile view, checked on what the software renderer draws: every case is rendered with the real
// theme sheets and compared with the frames the look table names, composed by hand from the sheet
// files. The records the views keep are checked beside.
#include "kit/tile_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/constants.h"
#include "engine/shapes.h"
#include "kit/tile_frames.h"
#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::ASSETS;
using testing::Pixels;
using testing::Player;
using testing::Rgba;

TileOptionsRef record(std::optional<std::string> type, std::optional<std::string> color,
                      std::optional<std::string> character, std::optional<std::string> tileState,
                      std::optional<std::string> siteState = std::nullopt, bool showShadow = false) {
    auto r = std::make_shared<TileOptions>();
    r->type = std::move(type);
    r->color = std::move(color);
    r->character = std::move(character);
    r->tileState = std::move(tileState);
    r->siteState = std::move(siteState);
    r->showShadow = showShadow;
    return r;
}

// What a case must look like, in frame numbers of the theme's sheets; 0 is nothing.
struct Look {
    int face = 0;  // face sheet
    bool dimmed = false;
    int letter = 0;  // letter sheet
    int bonus = 0;   // bonus sheet
    bool shadow = false;
};

struct Case {
    std::string name;
    std::function<std::unique_ptr<TileView>(const Tile&)> make;
    Look look;
};

std::vector<Case> lookTable() {
    std::vector<Case> cases;
    // Sites: the light face at rest, the dark face as the current site, the hover face otherwise.
    const std::vector<std::pair<std::string, std::array<int, 3>>> sites = {
        {"normal", {20, 15, 25}},     {"doubleLetter", {16, 11, 21}}, {"tripleLetter", {17, 12, 22}},
        {"doubleWord", {18, 13, 23}}, {"tripleWord", {19, 14, 24}},
    };
    const std::array<std::string, 3> states = {"state1", "state2", "state3"};
    for (const auto& [site, frames] : sites) {
        for (std::size_t s = 0; s < states.size(); ++s) {
            const std::string state = states[s];
            cases.push_back(
                {"site " + site + " " + state,
                 [site, state](const Tile& t) { return t.New(record("site", {}, {}, state, site)); },
                 {frames[s]}});
        }
    }
    // Tiles: normal faces in state1, pressed faces in state2, normal faces dimmed otherwise. The sheet's
    // colour order is red, blue, green, purple, yellow.
    const std::vector<std::pair<std::string, int>> colors = {
        {"red", 1}, {"blue", 2}, {"green", 3}, {"purple", 4}, {"yellow", 5}};
    int letter = 0;
    for (const auto& [color, normal] : colors) {
        for (std::size_t s = 0; s < states.size(); ++s) {
            const std::string state = states[s];
            const std::string character(1, static_cast<char>('A' + letter));
            const int face = s == 1 ? normal + 5 : normal;
            cases.push_back({"tile " + color + " " + state,
                             [=](const Tile& t) { return t.New(record("tile", color, character, state)); },
                             {face, s == 2, letter + 1}});
            ++letter;
        }
    }
    // Overlays on a resting tile, at full opacity; "normal" adds none.
    const std::vector<std::pair<std::string, int>> bonuses = {
        {"doubleLetter", 1}, {"tripleLetter", 2}, {"doubleWord", 3}, {"tripleWord", 4}, {"normal", 0}};
    for (const auto& [site, bonus] : bonuses) {
        cases.push_back({"tile on " + site,
                         [site](const Tile& t) { return t.New(record("tile", "red", "W", "state1", site)); },
                         {1, false, 23, bonus}});
    }
    cases.push_back({"dimmed tile on a bonus keeps the overlay at full opacity",
                     [](const Tile& t) { return t.New(record("tile", "blue", "X", "state3", "tripleWord")); },
                     {2, true, 24, 4}});
    cases.push_back({"tile on its shadow",
                     [](const Tile& t) { return t.New(record("tile", "green", "S", "state1", {}, true)); },
                     {3, false, 19, 0, true}});
    cases.push_back({"no options: an idle normal site", [](const Tile& t) { return t.New(); }, {20}});
    cases.push_back({"colour and letter without type or state: a dimmed tile",
                     [](const Tile& t) { return t.New(record({}, "red", "A", {})); },
                     {1, true, 1}});
    cases.push_back({"site without state: the hover face",
                     [](const Tile& t) { return t.New(record("site", {}, {}, {})); },
                     {25}});
    cases.push_back({"SetTileData on a tripleWord site",
                     [](const Tile& t) {
                         auto v = t.New(record("site", {}, {}, "state2", "tripleWord"));
                         v->SetTileData("Q", "green");
                         return v;
                     },
                     {3, false, 17, 4}});
    cases.push_back({"SetType site on a resting letter",
                     [](const Tile& t) {
                         auto v = t.New(record("tile", "yellow", "M", "state1", "doubleWord"));
                         v->SetType("site");
                         return v;
                     },
                     {18}});
    cases.push_back({"colour none draws purple",
                     [](const Tile& t) { return t.New(record("tile", "none", "Z", "state1")); },
                     {4, false, 26}});
    cases.push_back({"RestoreState gives the latest saved drag state, not the view's own",
                     [](const Tile& t) {
                         auto a = t.New(record("tile", "blue", "D", "state2"));
                         auto b = t.New(record("tile", "red", "E", "state1"));
                         a->SetDragState("state3");
                         b->SetDragState("state3");
                         a->RestoreState();
                         return a;
                     },
                     {2, false, 4}});
    cases.push_back({"the caller changes its record, then Refresh",
                     [](const Tile& t) {
                         auto options = record("tile", "red", "E", "state1");
                         auto v = t.New(options);
                         options->color = "yellow";
                         options->tileState = "state2";
                         options->siteState = "doubleLetter";
                         v->Refresh();
                         return v;
                     },
                     {10, false, 5, 1}});
    cases.push_back({"SetOptions adopts a new record",
                     [](const Tile& t) {
                         auto v = t.New(record("tile", "red", "E", "state1"));
                         v->SetOptions(record("site", {}, {}, "state2", "tripleLetter"));
                         return v;
                     },
                     {12}});
    return cases;
}

// Straight alpha "over", as the renderer blends.
struct Composer {
    Composer(int boxSize, Rgba background)
        : size(boxSize), rgb(static_cast<std::size_t>(boxSize * boxSize) * 3) {
        for (int i = 0; i < boxSize * boxSize; ++i) {
            rgb[static_cast<std::size_t>(i) * 3] = background.r;
            rgb[static_cast<std::size_t>(i) * 3 + 1] = background.g;
            rgb[static_cast<std::size_t>(i) * 3 + 2] = background.b;
        }
    }
    // A w by h picture from (sx, sy) of a sheet, centred in the box.
    void over(const Pixels& sheet, int sx, int sy, int w, int h, double alpha) {
        const int ox = (size - w) / 2, oy = (size - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba p = sheet.at(sx + x, sy + y);
                const double a = p.a / 255.0 * alpha;
                const std::size_t i = static_cast<std::size_t>((oy + y) * size + ox + x) * 3;
                rgb[i] = p.r * a + rgb[i] * (1 - a);
                rgb[i + 1] = p.g * a + rgb[i + 1] * (1 - a);
                rgb[i + 2] = p.b * a + rgb[i + 2] * (1 - a);
            }
        }
    }
    void frame(const Pixels& sheet, int frame, double alpha) {
        const int columns = sheet.width / 32;
        over(sheet, (frame - 1) % columns * 32, (frame - 1) / columns * 32, 32, 32, alpha);
    }
    // Mean difference per channel from the rendering of the same box centred on (cx, cy).
    double distance(const Pixels& shot, int cx, int cy) const {
        double sum = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgba p = shot.at(cx - size / 2 + x, cy - size / 2 + y);
                const std::size_t i = static_cast<std::size_t>(y * size + x) * 3;
                sum += std::abs(p.r - rgb[i]) + std::abs(p.g - rgb[i + 1]) + std::abs(p.b - rgb[i + 2]);
            }
        }
        return sum / (size * size * 3);
    }

    int size;
    std::vector<double> rgb;
};

struct Sheets {
    Pixels faces, letters, bonus, shadow;
};

Composer compose(const Sheets& sheets, const Look& look, Rgba background) {
    Composer c(40, background);
    if (look.shadow) c.over(sheets.shadow, 0, 0, sheets.shadow.width, sheets.shadow.height, 1);
    const double alpha = look.dimmed ? 0.4 : 1;
    c.frame(sheets.faces, look.face, alpha);
    if (look.letter > 0) c.frame(sheets.letters, look.letter, alpha);
    if (look.bonus > 0) c.frame(sheets.bonus, look.bonus, 1);
    return c;
}

std::vector<std::string> shippedThemes() {
    Player player;
    ThemeManager theme(player.files, player.settings, player.log);
    std::vector<std::string> keys;
    for (const auto& entry : theme.List()) keys.push_back(entry.key);
    return keys;
}

class TileLookTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TileLookTest, EveryCaseDrawsTheFramesOfTheLookTable) {
    auto harness = testing::makeHarness(320, 480);
    ASSERT_NE(harness, nullptr);
    Player player;
    player.settings.SetTheme(GetParam());
    ThemeManager theme(player.files, player.settings, player.log);
    ASSERT_EQ(theme.loadedTheme(), GetParam());
    const Tile tile(theme);
    Sheets sheets{testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.tile")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.text")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.special")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("tile.shadow"))};
    ASSERT_FALSE(sheets.faces.empty() || sheets.letters.empty() || sheets.bonus.empty() ||
                 sheets.shadow.empty());

    engine::Group& layer = harness->app().sceneLayer();
    auto& backdrop = layer.add<engine::Rectangle>(320.0f, 480.0f);
    backdrop.setPosition(160, 240);
    backdrop.fillColor = {0.3f, 0.5f, 0.7f, 1};

    const auto cases = lookTable();
    constexpr int PITCH = 44, COLUMNS = 7;
    auto centre = [](std::size_t i) {
        return std::make_pair(26 + PITCH * static_cast<int>(i % COLUMNS),
                              26 + PITCH * static_cast<int>(i / COLUMNS));
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto view = cases[i].make(tile);
        const auto [x, y] = centre(i);
        view->setPosition(static_cast<float>(x), static_cast<float>(y));
        layer.insert(std::move(view));
    }
    const Pixels shot = testing::renderAndRead(*harness);
    ASSERT_FALSE(shot.empty());
    const Rgba background = shot.at(319, 479);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto [x, y] = centre(i);
        const double expected = compose(sheets, cases[i].look, background).distance(shot, x, y);
        // The right frames come within a level or two per channel; the nearest wrong ones are 4 or more off.
        EXPECT_LT(expected, 2.0);
        // No other face, at either opacity, comes as close: the check tells frames apart.
        double nearest = std::numeric_limits<double>::max();
        std::string nearestName;
        for (int face = 1; face <= 25; ++face) {
            for (const bool dimmed : {false, true}) {
                if (face == cases[i].look.face && dimmed == cases[i].look.dimmed) continue;
                Look other = cases[i].look;
                other.face = face;
                other.dimmed = dimmed;
                const double d = compose(sheets, other, background).distance(shot, x, y);
                if (d < nearest) {
                    nearest = d;
                    nearestName = "face " + std::to_string(face) + (dimmed ? " dimmed" : "");
                }
            }
        }
        EXPECT_GT(nearest, expected) << "drawn like " << nearestName;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedThemes, TileLookTest, ::testing::ValuesIn(shippedThemes()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

class TileRecordTest : public ::testing::Test {
  protected:
    Player player;
    ThemeManager theme{player.files, player.settings, player.log};
    Tile tile{theme};
};

TEST_F(TileRecordTest, NewFillsInTheCallersRecord) {
    auto idle = tile.New();
    EXPECT_EQ(idle->options()->type, "site");
    EXPECT_EQ(idle->options()->tileState, "state1");
    EXPECT_EQ(idle->options()->siteState, "normal");

    auto mine = record({}, "red", "A", {});
    auto view = tile.New(mine);
    EXPECT_EQ(view->options(), mine);
    EXPECT_EQ(mine->type, "tile");
    EXPECT_EQ(mine->tileState, std::nullopt);

    auto letterless = record({}, "red", {}, "state1");
    tile.New(letterless);
    EXPECT_EQ(letterless->type, "site");

    auto site = record("site", {}, {}, {});
    tile.New(site);
    EXPECT_EQ(site->siteState, "normal");
}

TEST_F(TileRecordTest, SettersWriteIntoTheSharedRecord) {
    auto mine = record("site", {}, {}, "state1", "tripleWord", true);
    auto view = tile.New(mine);
    view->SetTileData("Q", "green");
    EXPECT_EQ(mine->type, "tile");
    EXPECT_EQ(mine->tileState, "state1");
    EXPECT_EQ(mine->character, "Q");
    EXPECT_EQ(mine->color, "green");
    EXPECT_EQ(mine->siteState, "tripleWord");
    EXPECT_TRUE(mine->showShadow);

    view->SetState("state2");
    view->SetSiteState("doubleLetter");
    view->SetType("site");
    EXPECT_EQ(mine->tileState, "state2");
    EXPECT_EQ(mine->siteState, "doubleLetter");
    EXPECT_EQ(mine->type, "site");

    auto other = record("tile", "blue", "B", "state1");
    view->SetOptions(other);
    view->SetState("state3");
    EXPECT_EQ(other->tileState, "state3");
    EXPECT_EQ(mine->tileState, "state2");
    view->index = 7;  // the caller's own field
    EXPECT_EQ(view->index, 7);
}

TEST_F(TileRecordTest, RedrawsReplaceThePicturesAndNeverMakeMoreThanFour) {
    auto view = tile.New(record("tile", "red", "A", "state1", "doubleWord", true));
    EXPECT_EQ(view->numChildren(), 4u);
    for (int i = 0; i < 20; ++i) view->Refresh();
    EXPECT_EQ(view->numChildren(), 4u);
    view->SetType("site");
    EXPECT_EQ(view->numChildren(), 1u);
    engine::DisplayObject::flushRemoved();
}

TEST_F(TileRecordTest, TheSavedDragStateIsSharedByTheViewsOfOneModuleLoad) {
    auto a = tile.New(record("tile", "blue", "D", "state2"));
    auto b = tile.New(record("tile", "red", "E", "state1"));
    // Before any SetDragState the saved state is "state1".
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, "state1");

    a->SetState("state2");
    a->SetDragState("state3");
    b->SetDragState("state3");
    EXPECT_EQ(tile.savedDragState(), "state1");
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, "state1");  // B's saved state, not A's own "state2"
    EXPECT_EQ(b->options()->tileState, "state3");

    // A theme change makes a new module: its views start from "state1" again, and views made before
    // keep working with the sheets they were made with.
    b->SetState("state2");
    b->SetDragState("state3");
    const Tile reloaded(theme);
    auto c = reloaded.New(record("tile", "green", "F", "state2"));
    c->RestoreState();
    EXPECT_EQ(c->options()->tileState, "state1");
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, "state2");
    engine::DisplayObject::flushRemoved();
}

TEST(TileFrames, FollowTheSheetNotTheColourNumbers) {
    constexpr auto f = TILE_FRAMES;
    EXPECT_EQ(f.Normal.Red, 1);
    EXPECT_EQ(f.Normal.Purple, 4);
    EXPECT_EQ(f.Normal.Yellow, 5);
    EXPECT_EQ(Constants::TileColor(4), "yellow");
    EXPECT_EQ(Constants::TileColor(5), "purple");
    EXPECT_EQ(f.Down.Red, 6);
    EXPECT_EQ(f.Down.Yellow, 10);
    EXPECT_EQ(f.Special.DLDark, 11);
    EXPECT_EQ(f.Special.TWDark, 14);
    EXPECT_EQ(f.Special.DLLight, 16);
    EXPECT_EQ(f.Special.TWHover, 24);
    EXPECT_EQ(f.Drops.Dark, 15);
    EXPECT_EQ(f.Drops.Light, 20);
    EXPECT_EQ(f.Drops.Hover, 25);
}

}  // namespace
}  // namespace spectra::kit
