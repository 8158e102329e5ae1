// The five tile colours as the shipped pictures show them stay clearly apart for players with each
// of the three common colour-vision deficiencies, simulated with Machado, Oliveira and Fernandes
// (2009) at full severity on linear RGB, and compared as CIE76 distances in CIELAB (D65).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/resources.h"
#include "kit/theme_manager.h"
#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::ASSETS;
using testing::Player;

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

struct Vision {
    const char* name;
    Matrix matrix;
};

const Matrix IDENTITY{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const std::array<Vision, 4> VISIONS{{
    {"normal vision", IDENTITY},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// A CIE76 distance of about 2.3 is just noticeable between two patches side by side; tiles are
// small, seen apart on the board and judged at a glance, so two colours must lie well over six
// times that apart. 15 also leaves room above the closest shipped pair (blue and green for
// tritanopia, about 16.6) without letting a pair of merely similar hues through.
constexpr double MIN_DISTANCE = 15.0;

double linear(double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Rgb seenLab(const Rgb& srgb, const Matrix& m) {
    const Rgb lin{linear(srgb[0]), linear(srgb[1]), linear(srgb[2])};
    Rgb s{};
    for (int r = 0; r < 3; ++r)
        s[r] = std::clamp(m[r][0] * lin[0] + m[r][1] * lin[1] + m[r][2] * lin[2], 0.0, 1.0);
    const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

struct Named {
    std::string name;
    Rgb rgb;
};

// The smallest distance between two of the colours as one vision sees them, and the pair.
std::pair<double, std::string> closestPair(const std::vector<Named>& colours, const Matrix& m) {
    std::pair<double, std::string> worst{1e9, ""};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            const Rgb a = seenLab(colours[i].rgb, m), b = seenLab(colours[j].rgb, m);
            const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            if (d < worst.first) worst = {d, colours[i].name + " and " + colours[j].name};
        }
    }
    return worst;
}

// The flat colour of a tile face at 4x: below the gloss, clear of the corner mark and the edge.
Rgb faceColour(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << path << ": " << IMG_GetError();
        return {};
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    Rgb sum{};
    const std::array<std::pair<int, int>, 3> points{{{40, 76}, {88, 76}, {64, 82}}};
    for (const auto& [x, y] : points) {
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        for (int c = 0; c < 3; ++c) sum[c] += p[c] / 3.0;
    }
    SDL_FreeSurface(rgba);
    return sum;
}

std::vector<Named> shippedColours(const std::string& themeKey) {
    Player player;
    player.settings.SetTheme(themeKey);
    ThemeManager theme(player.files, player.settings, player.log);
    std::vector<Named> colours;
    for (const char* name : {"red", "blue", "green", "yellow", "purple"}) {
        const auto path = theme.GetThemeImage(std::string("tile.") + name);
        if (!path) {
            ADD_FAILURE() << "no tile." << name << " in " << themeKey;
            continue;
        }
        colours.push_back({name, faceColour(ASSETS + "/" + engine::Resources::variantName(*path, "@4x"))});
    }
    return colours;
}

TEST(TileColours, StayApartForEachColourVision) {
    Player player;
    ThemeManager list(player.files, player.settings, player.log);
    for (const auto& entry : list.List()) {
        const auto colours = shippedColours(entry.key);
        ASSERT_EQ(colours.size(), 5u) << entry.key;
        for (const Vision& vision : VISIONS) {
            const auto [distance, pair] = closestPair(colours, vision.matrix);
            EXPECT_GE(distance, MIN_DISTANCE) << entry.key << ": " << pair << " for " << vision.name;
        }
    }
}

TEST(TileColours, NamedHuesReadAsTheirNames) {
    // Red is red rather than orange, purple is purple rather than pink: hue angles in CIELAB.
    const auto colours = shippedColours("blue");
    ASSERT_EQ(colours.size(), 5u);
    const auto hue = [](const Rgb& rgb) {
        const Rgb lab = seenLab(rgb, IDENTITY);
        return std::atan2(lab[2], lab[1]) * 180.0 / M_PI;
    };
    EXPECT_LT(hue(colours[0].rgb), 45.0) << "red";
    EXPECT_GT(hue(colours[4].rgb), -80.0) << "purple";
    EXPECT_LT(hue(colours[4].rgb), -20.0) << "purple";
}

TEST(TileColours, TheCheckCatchesTwoCloseColours) {
    // Red next to a dark green: far apart in normal vision, one colour for protanopia.
    const std::vector<Named> close{{"red", {224, 32, 32}}, {"dark green", {16, 96, 32}}, {"blue", {0, 114, 178}}};
    EXPECT_GE(closestPair(close, IDENTITY).first, MIN_DISTANCE);
    EXPECT_LT(closestPair(close, VISIONS[1].matrix).first, MIN_DISTANCE);
}

}  // namespace
}  // namespace spectra::kit
