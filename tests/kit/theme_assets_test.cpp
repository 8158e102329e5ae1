// The shipped themes: every image key the screens ask for maps to a file that exists at 1x, @2x and
// @4x with matching sizes, every colour key is present, and the sheets have the tile view's layout.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "engine/resources.h"
#include "kit/theme_manager.h"
#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::ASSETS;
using testing::Player;
using testing::shippedThemes;

// Every key here is looked up in each shipped theme and its picture measured at three sizes, so a
// key added to this list needs a plain, an @2x and an @4x file in all themes. The Daily tab's
// sheet is not listed; the seam test below looks it up and checks its size itself.
const std::vector<std::string> IMAGE_KEYS = {"background.default",
                                             "background.backbutton",
                                             "button.use",
                                             "button.reset",
                                             "button.pause",
                                             "button.end",
                                             "gameplay.section.game",
                                             "gameplay.section.word",
                                             "spritesheet.dragbox",
                                             "spritesheet.tile",
                                             "spritesheet.text",
                                             "tile.shadow",
                                             "spritesheet.special",
                                             "tile.red",
                                             "tile.blue",
                                             "tile.green",
                                             "tile.yellow",
                                             "tile.purple",
                                             "button.rate",
                                             "mask.rain",
                                             "mask.help",
                                             "mask.highscores",
                                             "spritesheet.highscore.tabs",
                                             "button.submit",
                                             "logo.company",
                                             "logo.enginecredit"};

// A colour missing from a theme still yields a usable neutral record, so looking these up cannot
// fail by itself; the test detects a gap by the line the theme manager logs for it.
const std::vector<std::string> COLOR_KEYS = {"text",
                                             "heading1",
                                             "heading2",
                                             "heading3",
                                             "option.fill",
                                             "option.touch",
                                             "settings.fills.selected",
                                             "settings.fills.notselected",
                                             "settings.borders.notselected",
                                             "settings.text.notselected",
                                             "border",
                                             "fill",
                                             "blink",
                                             "bonus",
                                             "help.text.matching",
                                             "help.text.alternating",
                                             "help.text.twoplustwo",
                                             "help.text.unique"};

// Width and height from a PNG file's header; absent when it is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20. A shorter file fails the read and counts as no PNG.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return std::nullopt;
    // PNG stores its integers with the high byte first, so the bytes 0, 0, 1, 64 give 256 + 64 =
    // 320 on any machine.
    auto be = [&head](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return std::make_pair(be(16), be(20));
}

// The other tests here loop over this list and would pass without checking anything if it were
// empty; this one makes that case fail.
TEST(ThemeAssets, TheListNamesTheDefaultTheme) {
    const auto keys = shippedThemes();
    ASSERT_FALSE(keys.empty());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "blue"), keys.end());
}

TEST(ThemeAssets, EveryKeyResolvesInEveryTheme) {
    for (const std::string& key : shippedThemes()) {
        SCOPED_TRACE(key);
        // Each theme gets its own player, so that neither the stored setting nor the captured log
        // carries over. The theme is set before the manager is built because the constructor loads
        // whichever theme is stored.
        Player player;
        player.settings.SetTheme(key);
        ThemeManager theme(player.files, player.settings, player.log);
        // A theme that cannot be loaded falls back to blue. Without this stop, blue's files would
        // be checked again under the other theme's name and pass.
        ASSERT_EQ(theme.loadedTheme(), key);
        for (const std::string& image : IMAGE_KEYS) {
            const auto path = theme.GetThemeImage(image);
            ASSERT_TRUE(path.has_value()) << image;
            const auto plain = pngSize(ASSETS + "/" + *path);
            ASSERT_TRUE(plain.has_value()) << *path;
            for (const int factor : {2, 4}) {
                const std::string variant =
                    engine::Resources::variantName(*path, factor == 2 ? "@2x" : "@4x");
                const auto size = pngSize(ASSETS + "/" + variant);
                ASSERT_TRUE(size.has_value()) << variant;
                // The sizes must be exact multiples: a text sheet of 192 by 160 has to be 384 by
                // 320 at @2x and 768 by 640 at @4x.
                EXPECT_EQ(size->first, plain->first * factor) << variant;
                EXPECT_EQ(size->second, plain->second * factor) << variant;
            }
        }
        // Drops whatever loading the theme and looking up images has logged, so that the check
        // after the loop speaks of the colours alone.
        player.log.clearLines();
        for (const std::string& color : COLOR_KEYS) {
            const auto record = theme.GetThemeColor(color);
            EXPECT_TRUE(record->converted);
        }
        // The message after the check is evaluated only when the check fails, which is when there
        // is a first line to show; calling front() on an empty log would be undefined.
        EXPECT_TRUE(player.log.lines().empty()) << player.log.lines().front();

        // The sheets in the layout the tile view and the letter pictures cut them in.
        const std::array<std::pair<const char*, std::pair<int, int>>, 4> sheets = {{
            {"spritesheet.text", {192, 160}},
            {"spritesheet.tile", {160, 160}},
            {"spritesheet.special", {128, 32}},
            {"tile.red", {32, 32}},
        }};
        // The dereference relies on all four keys also being in IMAGE_KEYS, where a missing path
        // has already ended the test. A sheet added to this table must be added there too.
        for (const auto& [image, size] : sheets) {
            EXPECT_EQ(pngSize(ASSETS + "/" + *theme.GetThemeImage(image)), size) << image;
        }
    }
}

// Two texels meet well at a frame border when they look alike once weighed by their opacity: a
// smoothed scale of one frame reads a texel of its neighbour there.
bool meetWell(const testing::Rgba& a, const testing::Rgba& b) {
    // The limit itself is excluded: a difference of 39 passes and one of 40 is a seam.
    constexpr int ALIKE = 40;
    // Weighing by opacity makes the hidden colour of clear texels irrelevant: white and black at
    // alpha 0 both weigh 0 and meet well. A channel of 200 at alpha 128 weighs 100.
    auto weighed = [](int channel, int alpha) { return channel * alpha / 255; };
    return std::abs(a.a - b.a) < ALIKE && std::abs(weighed(a.r, a.a) - weighed(b.r, b.a)) < ALIKE &&
           std::abs(weighed(a.g, a.a) - weighed(b.g, b.a)) < ALIKE &&
           std::abs(weighed(a.b, a.a) - weighed(b.b, b.a)) < ALIKE;
}

// The Daily tab's switch is drawn from two frames side by side at any scale; a frame whose flat edge
// met a frame of the other state in the sheet drew a thin line of that state beside the switch in a
// window scaled by 1.6.
TEST(ThemeAssets, TheDailySwitchFramesMeetTheirNeighboursInTheSheetWithoutASeam) {
    // Sizes at 1x. The sheet holds two frames across and two down, so it is 232 by 48 there and
    // 928 by 192 at @4x.
    constexpr int FRAME_WIDTH = 116;
    constexpr int FRAME_HEIGHT = 24;
    for (const std::string& key : shippedThemes()) {
        Player player;
        player.settings.SetTheme(key);
        ThemeManager theme(player.files, player.settings, player.log);
        const auto path = theme.GetThemeImage("spritesheet.highscore.daily");
        ASSERT_TRUE(path.has_value()) << key;
        for (const auto& [factor, suffix] : {std::pair{1, ""}, std::pair{2, "@2x"}, std::pair{4, "@4x"}}) {
            const std::string file = factor == 1 ? *path : engine::Resources::variantName(*path, suffix);
            SCOPED_TRACE(file);
            const testing::Pixels sheet = testing::readPng(ASSETS + "/" + file);
            // An unreadable file gives empty pixels. That and both sizes are asserted before any
            // texel is read, because Pixels::at does not check its range.
            ASSERT_FALSE(sheet.empty());
            ASSERT_EQ(sheet.width, 2 * FRAME_WIDTH * factor);
            ASSERT_EQ(sheet.height, 2 * FRAME_HEIGHT * factor);
            int seams = 0;
            // First column of the right-hand frames; at 1x the loop compares columns 115 and 116
            // over the full height, so both rows of frames are covered.
            const int column = FRAME_WIDTH * factor;
            for (int y = 0; y < sheet.height; ++y)
                seams += meetWell(sheet.at(column - 1, y), sheet.at(column, y)) ? 0 : 1;
            // The same for the border between upper and lower frames, rows 23 and 24 at 1x.
            const int row = FRAME_HEIGHT * factor;
            for (int x = 0; x < sheet.width; ++x)
                seams += meetWell(sheet.at(x, row - 1), sheet.at(x, row)) ? 0 : 1;
            // Counts pairs of texels, not borders: at 1x there are 48 + 232 = 280 pairs, and a
            // single bad one fails the sheet.
            EXPECT_EQ(seams, 0);
        }
    }
}

}  // namespace
}  // namespace spectra::kit
