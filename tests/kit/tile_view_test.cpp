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
using testing::shippedThemes;
using testing::Rgba;

// Fields passed as {} stay absent in the record, which is how a case leaves a type, state or site
// for New to fill in. The result is shared, so a test can hold on to the record a view was given
// and look at it afterwards.
TileOptionsRef record(std::optional<TileKind> type, std::optional<TileColor> color,
                      std::optional<std::string> character, std::optional<TileState> tileState,
                      std::optional<SiteType> siteState = std::nullopt, bool showShadow = false) {
    auto r = std::make_shared<TileOptions>();
    r->type = type;
    r->color = color;
    r->character = std::move(character);
    r->tileState = tileState;
    r->siteState = siteState;
    r->showShadow = showShadow;
    return r;
}

// What a case must look like, in frame numbers of the theme's sheets; 0 is nothing.
struct Look {
    // Counted from 1 and needed in every look: compose draws the face without testing it for 0,
    // unlike the letter and the bonus.
    int face = 0;  // face sheet
    // Applies to the face and the letter; the shadow and the bonus stay at full opacity.
    bool dimmed = false;
    int letter = 0;  // letter sheet
    int bonus = 0;   // bonus sheet
    bool shadow = false;
};

// The view is made by a function because the table knows no theme: each test run passes in the
// Tile of the theme it checks and takes ownership of the view that comes back.
struct Case {
    std::string name;
    std::function<std::unique_ptr<TileView>(const Tile&)> make;
    Look look;
};

// A case's place in this list is also its place in the rendered grid, so new cases need room
// there; see the grid's limits in the look test.
std::vector<Case> lookTable() {
    std::vector<Case> cases;
    // Sites: the light face at rest, the dark face as the current site, the hover face otherwise.
    const std::vector<std::pair<SiteType, std::array<int, 3>>> sites = {
        {SiteType::Normal, {20, 15, 25}},       {SiteType::DoubleLetter, {16, 11, 21}},
        {SiteType::TripleLetter, {17, 12, 22}}, {SiteType::DoubleWord, {18, 13, 23}},
        {SiteType::TripleWord, {19, 14, 24}},
    };
    // The order is relied on twice below: it indexes the three frames of each site, and the tile
    // loop takes 1 as down and 2 as hover.
    const std::array<std::pair<TileState, std::string>, 3> states = {
        {{TileState::Rest, "rest"}, {TileState::Down, "down"}, {TileState::Hover, "hover"}}};
    for (const auto& [site, frames] : sites) {
        for (std::size_t s = 0; s < states.size(); ++s) {
            const TileState state = states[s].first;
            const std::string& stateName = states[s].second;
            // The lambdas run long after these loops have ended, so they capture the site and
            // state by value.
            cases.push_back(
                {"site " + std::string(siteName(site)) + " " + stateName,
                 [site, state](const Tile& t) { return t.New(record(TileKind::Site, {}, {}, state, site)); },
                 {frames[s]}});
        }
    }
    // Tiles: normal faces at rest, pressed faces held down, normal faces dimmed in Hover. The sheet's
    // colour order is red, blue, green, purple, yellow.
    const std::vector<std::pair<TileColor, int>> colors = {{TileColor::Red, 1},
                                                           {TileColor::Blue, 2},
                                                           {TileColor::Green, 3},
                                                           {TileColor::Purple, 4},
                                                           {TileColor::Yellow, 5}};
    // Runs on across the colours, so the fifteen tiles carry A to O and each checks another glyph.
    // The last one, yellow in hover, has letter 14: character O, glyph frame 15.
    int letter = 0;
    for (const auto& [color, normal] : colors) {
        for (std::size_t s = 0; s < states.size(); ++s) {
            const TileState state = states[s].first;
            const std::string& stateName = states[s].second;
            const std::string character(1, static_cast<char>('A' + letter));
            // The pressed faces follow the five normal ones in the same colour order, so red goes
            // from 1 to 6 and yellow from 5 to 10.
            const int face = s == 1 ? normal + 5 : normal;
            cases.push_back(
                {"tile " + std::string(colorName(color)) + " " + stateName,
                 [=](const Tile& t) { return t.New(record(TileKind::Tile, color, character, state)); },
                 {face, s == 2, letter + 1}});
            ++letter;
        }
    }
    // Overlays on a resting tile, at full opacity; a normal site adds none.
    const std::vector<std::pair<SiteType, int>> bonuses = {{SiteType::DoubleLetter, 1},
                                                           {SiteType::TripleLetter, 2},
                                                           {SiteType::DoubleWord, 3},
                                                           {SiteType::TripleWord, 4},
                                                           {SiteType::Normal, 0}};
    // All five carry a W, the 23rd letter, on the red face, so only the overlay differs between
    // them.
    for (const auto& [site, bonus] : bonuses) {
        cases.push_back({"tile on " + std::string(siteName(site)),
                         [site](const Tile& t) {
                             return t.New(record(TileKind::Tile, TileColor::Red, "W", TileState::Rest, site));
                         },
                         {1, false, 23, bonus}});
    }
    cases.push_back({"dimmed tile on a bonus keeps the overlay at full opacity",
                     [](const Tile& t) {
                         return t.New(record(TileKind::Tile, TileColor::Blue, "X", TileState::Hover,
                                             SiteType::TripleWord));
                     },
                     {2, true, 24, 4}});
    cases.push_back({"tile on its shadow",
                     [](const Tile& t) {
                         return t.New(
                             record(TileKind::Tile, TileColor::Green, "S", TileState::Rest, {}, true));
                     },
                     {3, false, 19, 0, true}});
    cases.push_back({"no options: an idle normal site", [](const Tile& t) { return t.New(); }, {20}});
    // Colour and letter together make the missing type a tile. The missing state stays absent and
    // has to draw as Hover does, not as Rest.
    cases.push_back({"colour and letter without type or state: a dimmed tile",
                     [](const Tile& t) { return t.New(record({}, TileColor::Red, "A", {})); },
                     {1, true, 1}});
    cases.push_back({"site without state: the hover face",
                     [](const Tile& t) { return t.New(record(TileKind::Site, {}, {}, {})); },
                     {25}});
    // The site starts Down, yet the look is face 3 and not the pressed 8: SetTileData has to put
    // the state back to Rest. The site type survives it and becomes the overlay.
    cases.push_back({"SetTileData on a tripleWord site",
                     [](const Tile& t) {
                         auto v =
                             t.New(record(TileKind::Site, {}, {}, TileState::Down, SiteType::TripleWord));
                         v->SetTileData("Q", TileColor::Green);
                         return v;
                     },
                     {3, false, 17, 4}});
    // State and site type are kept, so a resting double word site appears. The yellow and the M
    // may remain in the record but must no longer be drawn.
    cases.push_back({"SetType site on a resting letter",
                     [](const Tile& t) {
                         auto v = t.New(record(TileKind::Tile, TileColor::Yellow, "M", TileState::Rest,
                                               SiteType::DoubleWord));
                         v->SetType(TileKind::Site);
                         return v;
                     },
                     {18}});
    cases.push_back({"no colour draws purple",
                     [](const Tile& t) { return t.New(record(TileKind::Tile, {}, "Z", TileState::Rest)); },
                     {4, false, 26}});
    // The view a saves Down, then b saves Rest over it, so restoring a gives the resting blue face
    // 2. A state saved per view would have given the pressed face 7.
    cases.push_back({"RestoreState gives the latest saved drag state, not the view's own",
                     [](const Tile& t) {
                         auto a = t.New(record(TileKind::Tile, TileColor::Blue, "D", TileState::Down));
                         auto b = t.New(record(TileKind::Tile, TileColor::Red, "E", TileState::Rest));
                         a->SetDragState(TileState::Hover);
                         b->SetDragState(TileState::Hover);
                         a->RestoreState();
                         return a;
                     },
                     {2, false, 4}});
    // View and caller hold the same record, so Refresh must pick up all three changes: yellow
    // pressed is 10, the unchanged E is 5 and the double letter overlay is 1.
    cases.push_back({"the caller changes its record, then Refresh",
                     [](const Tile& t) {
                         auto options = record(TileKind::Tile, TileColor::Red, "E", TileState::Rest);
                         auto v = t.New(options);
                         options->color = TileColor::Yellow;
                         options->tileState = TileState::Down;
                         options->siteState = SiteType::DoubleLetter;
                         v->Refresh();
                         return v;
                     },
                     {10, false, 5, 1}});
    cases.push_back({"SetOptions adopts a new record",
                     [](const Tile& t) {
                         auto v = t.New(record(TileKind::Tile, TileColor::Red, "E", TileState::Rest));
                         v->SetOptions(
                             record(TileKind::Site, {}, {}, TileState::Down, SiteType::TripleLetter));
                         return v;
                     },
                     {12}});
    return cases;
}

// Straight alpha "over", as the renderer blends.
struct Composer {
    // The box starts as opaque background and keeps no alpha of its own, so layers must be added
    // from the bottom up.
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
        // A 32 pixel frame in a box of 40 leaves a border of 4 on each side. The picture may not
        // be larger than the box, because the offsets would turn negative and the writes below are
        // not bounds checked.
        const int ox = (size - w) / 2, oy = (size - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgba p = sheet.at(sx + x, sy + y);
                // The texel's own alpha times the layer's opacity: an opaque texel of 200 drawn at
                // 0.4 over 100 gives 200 * 0.4 + 100 * 0.6 = 140.
                const double a = p.a / 255.0 * alpha;
                const std::size_t i = static_cast<std::size_t>((oy + y) * size + ox + x) * 3;
                rgb[i] = p.r * a + rgb[i] * (1 - a);
                rgb[i + 1] = p.g * a + rgb[i + 1] * (1 - a);
                rgb[i + 2] = p.b * a + rgb[i + 2] * (1 - a);
            }
        }
    }
    void frame(const Pixels& sheet, int frame, double alpha) {
        // The column count comes from the sheet's width, so one formula serves sheets of different
        // shapes. On a sheet 160 wide there are 5 columns, and frame 12 starts at (11 % 5 * 32, 11
        // / 5 * 32) = (32, 64).
        const int columns = sheet.width / 32;
        over(sheet, (frame - 1) % columns * 32, (frame - 1) / columns * 32, 32, 32, alpha);
    }
    // Mean difference per channel from the rendering of the same box centred on (cx, cy).
    double distance(const Pixels& shot, int cx, int cy) const {
        // The whole box must lie inside the shot, since Pixels::at does not check its arguments.
        // For a box of 40 that is from 20 before the centre to 19 after it.
        double sum = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Rgba p = shot.at(cx - size / 2 + x, cy - size / 2 + y);
                const std::size_t i = static_cast<std::size_t>(y * size + x) * 3;
                sum += std::abs(p.r - rgb[i]) + std::abs(p.g - rgb[i + 1]) + std::abs(p.b - rgb[i + 2]);
            }
        }
        // The average includes the border around the frame: 32 by 32 of 40 by 40 is 64 percent of
        // the pixels, so a face that is off by 10 in every channel counts as 6.4.
        return sum / (size * size * 3);
    }

    int size;
    // Row by row, three values per pixel on the 0 to 255 scale. They stay fractional so that
    // rounding does not add up over the layers.
    std::vector<double> rgb;
};

// Read from the plain 1x files, which matches the harness's default scale of 1: one texel is
// compared with one output pixel.
struct Sheets {
    Pixels faces, letters, bonus, shadow;
};

// Stacks the layers as the view must: shadow, face, letter, bonus. Where pictures overlap, another
// order would give other colours.
Composer compose(const Sheets& sheets, const Look& look, Rgba background) {
    Composer c(40, background);
    if (look.shadow) c.over(sheets.shadow, 0, 0, sheets.shadow.width, sheets.shadow.height, 1);
    const double alpha = look.dimmed ? 0.4 : 1;
    c.frame(sheets.faces, look.face, alpha);
    if (look.letter > 0) c.frame(sheets.letters, look.letter, alpha);
    if (look.bonus > 0) c.frame(sheets.bonus, look.bonus, 1);
    return c;
}

// The parameter is a theme key, so the look table is run once for each shipped theme.
class TileLookTest : public ::testing::TestWithParam<std::string> {};

// All cases are drawn side by side in one frame and read back once; each box is then compared with
// its own composition.
TEST_P(TileLookTest, EveryCaseDrawsTheFramesOfTheLookTable) {
    auto harness = testing::makeHarness(320, 480);
    ASSERT_NE(harness, nullptr);
    Player player;
    player.settings.SetTheme(GetParam());
    ThemeManager theme(player.files, player.settings, player.log);
    // The sheets below come from this same manager, so if another theme had been loaded instead,
    // the comparison could pass without testing the one asked for.
    ASSERT_EQ(theme.loadedTheme(), GetParam());
    const Tile tile(theme);
    Sheets sheets{testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.tile")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.text")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("spritesheet.special")),
                  testing::readPng(ASSETS + "/" + *theme.GetThemeImage("tile.shadow"))};
    // Has to stop the test here: readPng returns no pixels on failure, and a sheet of width 0
    // would make Composer::frame divide by zero columns.
    ASSERT_FALSE(sheets.faces.empty() || sheets.letters.empty() || sheets.bonus.empty() ||
                 sheets.shadow.empty());

    engine::Group& layer = harness->app().sceneLayer();
    // Added before the views so that it lies beneath them. Centred at (160, 240), it fills the
    // whole 320 by 480 output, including the corner sampled later.
    auto& backdrop = layer.add<engine::Rectangle>(320.0f, 480.0f);
    backdrop.setPosition(160, 240);
    backdrop.fillColor = {0.3f, 0.5f, 0.7f, 1};

    const auto cases = lookTable();
    // The pitch leaves 4 pixels between boxes of 40. The 46 cases fill 7 rows, with the last
    // centre row at 26 + 6 * 44 = 290; a height of 480 has room for 10 rows, or 70 cases.
    constexpr int PITCH = 44, COLUMNS = 7;
    // Used both to place the views and to find them in the shot. Case 9 is in column 2 of row 1,
    // at (26 + 88, 26 + 44) = (114, 70).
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
    // Sampled from the shot instead of worked out from the fill colour, so the renderer's own
    // rounding is in it: 0.3 * 255 is 76.5. The rightmost box ends at x = 309, so no case covers
    // this corner.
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
        // Tries the other 49 pairings of 25 faces and two opacities. Letter, bonus and shadow stay
        // as in the case, so this part tells faces and dimming apart but not letters or overlays.
        for (int face = 1; face <= 25; ++face) {
            for (const bool dimmed : {false, true}) {
                // The case's own look would tie with the expected distance and fail the strict
                // comparison below.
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

// The theme keys become part of the test names, where GoogleTest accepts only letters, digits and
// underscores and wants each name once. A shipped theme's key has to keep to that.
INSTANTIATE_TEST_SUITE_P(ShippedThemes, TileLookTest, ::testing::ValuesIn(shippedThemes()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// Makes no harness: these tests look at records and child counts and never render.
class TileRecordTest : public ::testing::Test {
  protected:
    // The order of the three members matters: the theme manager is built from the player's members
    // and the tile module from the theme, and they are destroyed in reverse.
    Player player;
    ThemeManager theme{player.files, player.settings, player.log};
    Tile tile{theme};
};

TEST_F(TileRecordTest, NewFillsInTheCallersRecord) {
    auto idle = tile.New();
    EXPECT_EQ(idle->options()->type, TileKind::Site);
    EXPECT_EQ(idle->options()->tileState, TileState::Rest);
    EXPECT_EQ(idle->options()->siteState, SiteType::Normal);

    // The caller's own record is adopted, not copied, and the type that was left out is written
    // into it. The missing state is not filled in; the look table shows it drawn dimmed.
    auto mine = record({}, TileColor::Red, "A", {});
    auto view = tile.New(mine);
    EXPECT_EQ(view->options(), mine);
    EXPECT_EQ(mine->type, TileKind::Tile);
    EXPECT_EQ(mine->tileState, std::nullopt);

    // A colour alone does not make a tile: without a character the missing type becomes a site.
    // The returned view is dropped at once, and the record outlives it through the test's own
    // reference.
    auto letterless = record({}, TileColor::Red, {}, TileState::Rest);
    tile.New(letterless);
    EXPECT_EQ(letterless->type, TileKind::Site);

    auto site = record(TileKind::Site, {}, {}, {});
    tile.New(site);
    EXPECT_EQ(site->siteState, SiteType::Normal);
}

TEST_F(TileRecordTest, SettersWriteIntoTheSharedRecord) {
    // Begins with a site type and a shadow so that the checks can show SetTileData leaving both
    // alone. The state is Rest already; the look table's case that starts Down is the one that
    // shows it being reset.
    auto mine = record(TileKind::Site, {}, {}, TileState::Rest, SiteType::TripleWord, true);
    auto view = tile.New(mine);
    view->SetTileData("Q", TileColor::Green);
    EXPECT_EQ(mine->type, TileKind::Tile);
    EXPECT_EQ(mine->tileState, TileState::Rest);
    EXPECT_EQ(mine->character, "Q");
    EXPECT_EQ(mine->color, TileColor::Green);
    EXPECT_EQ(mine->siteState, SiteType::TripleWord);
    EXPECT_TRUE(mine->showShadow);

    view->SetState(TileState::Down);
    view->SetSiteState(SiteType::DoubleLetter);
    view->SetType(TileKind::Site);
    EXPECT_EQ(mine->tileState, TileState::Down);
    EXPECT_EQ(mine->siteState, SiteType::DoubleLetter);
    EXPECT_EQ(mine->type, TileKind::Site);

    // After SetOptions the view writes to the new record alone, so the first one must still hold
    // the Down set above.
    auto other = record(TileKind::Tile, TileColor::Blue, "B", TileState::Rest);
    view->SetOptions(other);
    view->SetState(TileState::Hover);
    EXPECT_EQ(other->tileState, TileState::Hover);
    EXPECT_EQ(mine->tileState, TileState::Down);
    view->index = 7;  // the caller's own field
    EXPECT_EQ(view->index, 7);
}

TEST_F(TileRecordTest, RedrawsReplaceThePicturesAndNeverMakeMoreThanFour) {
    auto view =
        tile.New(record(TileKind::Tile, TileColor::Red, "A", TileState::Rest, SiteType::DoubleWord, true));
    // Shadow, face, letter and bonus, one picture each; a redraw that added to the old pictures
    // instead of replacing them would raise the count.
    EXPECT_EQ(view->numChildren(), 4u);
    for (int i = 0; i < 20; ++i) view->Refresh();
    EXPECT_EQ(view->numChildren(), 4u);
    view->SetType(TileKind::Site);
    // Only the face is left. The shadow goes too, although the record still asks for one, because
    // it belongs to tiles.
    EXPECT_EQ(view->numChildren(), 1u);
    engine::DisplayObject::flushRemoved();
}

TEST_F(TileRecordTest, TheSavedDragStateIsSharedByTheViewsOfOneModuleLoad) {
    auto a = tile.New(record(TileKind::Tile, TileColor::Blue, "D", TileState::Down));
    auto b = tile.New(record(TileKind::Tile, TileColor::Red, "E", TileState::Rest));
    // Before any SetDragState the saved state is TileState::Rest.
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, TileState::Rest);

    // SetDragState saves the view's current state before setting the new one. Here a saves Down
    // and b then saves Rest, and the single slot in the Tile keeps the later of the two.
    a->SetState(TileState::Down);
    a->SetDragState(TileState::Hover);
    b->SetDragState(TileState::Hover);
    EXPECT_EQ(tile.savedDragState(), TileState::Rest);
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, TileState::Rest);  // B's saved state, not A's own TileState::Down
    EXPECT_EQ(b->options()->tileState, TileState::Hover);

    // A theme change makes a new module: its views start from TileState::Rest again, and views made before
    // keep working with the sheets they were made with.
    b->SetState(TileState::Down);
    // Leaves Down in the first module's slot, so that a slot shared between modules would show up
    // in the checks on c.
    b->SetDragState(TileState::Hover);
    // The same theme is enough here: what gives a fresh slot is the new Tile object.
    const Tile reloaded(theme);
    // Starts Down so that restoring to Rest is a visible change.
    auto c = reloaded.New(record(TileKind::Tile, TileColor::Green, "F", TileState::Down));
    c->RestoreState();
    EXPECT_EQ(c->options()->tileState, TileState::Rest);
    // Still reads the first module's slot, where b saved Down; a was at Rest until now, so the
    // change proves the old slot is intact.
    a->RestoreState();
    EXPECT_EQ(a->options()->tileState, TileState::Down);
    engine::DisplayObject::flushRemoved();
}

TEST(TileFrames, FollowTheSheetNotTheColourNumbers) {
    // A constexpr copy also requires the frame table to be usable at compile time.
    constexpr auto f = TILE_FRAMES;
    EXPECT_EQ(f.Normal.Red, 1);
    EXPECT_EQ(f.Normal.Purple, 4);
    EXPECT_EQ(f.Normal.Yellow, 5);
    EXPECT_EQ(Tile::faceFrame(TileColor::Yellow, TileState::Rest), 5);
    EXPECT_EQ(Tile::faceFrame(TileColor::Purple, TileState::Rest), 4);
    EXPECT_EQ(f.Down.Red, 6);
    EXPECT_EQ(f.Down.Yellow, 10);
    // The site faces fill rows of five: four special sites from double letter to triple word, then
    // the normal site. Dark is 11 to 15, light 16 to 20 and hover 21 to 25.
    EXPECT_EQ(f.Special.DLDark, 11);
    EXPECT_EQ(f.Special.TWDark, 14);
    EXPECT_EQ(f.Special.DLLight, 16);
    EXPECT_EQ(f.Special.TWHover, 24);
    EXPECT_EQ(f.Drops.Dark, 15);
    EXPECT_EQ(f.Drops.Light, 20);
    EXPECT_EQ(f.Drops.Hover, 25);
}

TEST(TileFrames, LettersAToZAreGlyphFramesOneToTwentySix) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t i = 0; i < letters.size(); ++i)
        EXPECT_EQ(glyphFrame(letters[i]), static_cast<int>(i) + 1);
    // Includes the characters just before A and just after Z, where an off-by-one range check
    // would show. The failure message prints the code as a number because the null character has
    // no visible form.
    for (char bad : {'a', '@', '[', '\0', '1'}) EXPECT_EQ(glyphFrame(bad), 0) << static_cast<int>(bad);
}

}  // namespace
}  // namespace spectra::kit
