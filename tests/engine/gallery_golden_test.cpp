// Golden images of the gallery at the two extreme content heights and content scales 1 and 2.
// SPECTRA_UPDATE_GOLDEN=1 writes the goldens anew instead of comparing (look at them before committing).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/gallery/gallery.h"
#include "engine/text.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// Renders the gallery scene without a visible window, saves a screenshot and measures how far it
// lies from a stored PNG. compare reduces two files to a Difference, and the parameterised test
// judges it: the sizes must match exactly, while a small share of the pixels may be off. The order
// matters there: the image files are written first, then the scene is registered and entered, then
// a frame is run. A separate test finds gallery objects by name or text and checks their bounds.
struct Difference {
    bool sameSize = false;
    double differentShare = 0;  // pixels off by more than the tolerance in any channel
    int worst = 0;
};

// Small differences come from font hinting and rounding between library versions.
constexpr int CHANNEL_TOLERANCE = 24;
// At 320 by 480 there are 153600 pixels, so up to 460 of them may be off.
constexpr double SHARE_TOLERANCE = 0.003;

// If either file does not load, the defaults are returned: sameSize stays false, so the caller
// stops at its size check and never reads a share of 0 as a match.
Difference compare(const std::string& actualPath, const std::string& goldenPath) {
    Difference d;
    SDL_Surface* a0 = IMG_Load(actualPath.c_str());
    SDL_Surface* b0 = IMG_Load(goldenPath.c_str());
    if (a0 && b0) {
        // RGBA32 puts the bytes in the order R, G, B, A on any machine, so both images can be
        // compared byte by byte whatever format their files used.
        SDL_Surface* a = SDL_ConvertSurfaceFormat(a0, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* b = SDL_ConvertSurfaceFormat(b0, SDL_PIXELFORMAT_RGBA32, 0);
        d.sameSize = a->w == b->w && a->h == b->h;
        if (d.sameSize) {
            long off = 0;
            for (int y = 0; y < a->h; ++y) {
                // Each surface is stepped by its own pitch, since SDL may pad a row beyond w * 4
                // bytes.
                const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
                const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
                for (int x = 0; x < a->w * 4; x += 4) {
                    int worst = 0;
                    // Alpha is left out. A pixel counts once, by its worst channel: differences of
                    // 10, 30 and 5 give 30, which is above 24 and adds one to off.
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pa[x + c] - pb[x + c]));
                    d.worst = std::max(d.worst, worst);
                    if (worst > CHANNEL_TOLERANCE) ++off;
                }
            }
            d.differentShare = static_cast<double>(off) / (static_cast<double>(a->w) * a->h);
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    // One file may load while the other does not, so each original is released on its own.
    if (a0) SDL_FreeSurface(a0);
    if (b0) SDL_FreeSurface(b0);
    return d;
}

struct GoldenCase {
    ContentSize content;
    int scale;
};

class GalleryGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GalleryGolden, MatchesTheGoldenImage) {
    const GoldenCase c = GetParam();
    test::TempDir dir;
    // The window grows with the scale so that the content fills it exactly: 320 by 570 at scale 2
    // needs 640 by 1140 pixels.
    auto h = test::makeHarness(c.content, c.content.width * c.scale, c.content.height * c.scale,
                               static_cast<float>(c.scale));
    ASSERT_TRUE(h);
    std::string error;
    ASSERT_TRUE(writeGalleryImages(dir.str() + "/images", &error)) << error;
    const std::string images = dir.str() + "/images";
    // The factory holds h by reference, so h must outlive any building of the scene; the path is
    // copied.
    h->app().scenes().add("gallery", [&h, images] { return makeGalleryScene(h->app(), images); });
    ASSERT_TRUE(h->app().scenes().goTo("gallery"));
    h->frame();

    const std::string name = "gallery_" + std::to_string(c.content.width) + "x" +
                             std::to_string(c.content.height) + "_" + std::to_string(c.scale) + "x.png";
    const std::string golden = std::string(SPECTRA_ENGINE_GOLDEN_DIR) + "/" + name;
    const char* update = std::getenv("SPECTRA_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(SPECTRA_ENGINE_GOLDEN_DIR);
        ASSERT_TRUE(h->screenshot(golden, &error)) << error;
        // The skip also leaves the test, so an updating run compares nothing and is reported as
        // skipped instead of passed.
        GTEST_SKIP() << "wrote " << golden;
    }
    // Size and scale are part of the name, so the four cases do not overwrite each other's
    // picture.
    const std::string actual = (std::filesystem::temp_directory_path() / ("actual_" + name)).string();
    ASSERT_TRUE(h->screenshot(actual, &error)) << error;
    // Checked after the screenshot, so a missing golden still leaves the actual image to look at.
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run with SPECTRA_UPDATE_GOLDEN=1";
    const Difference d = compare(actual, golden);
    ASSERT_TRUE(d.sameSize) << actual << " and " << golden << " differ in size";
    EXPECT_LE(d.differentShare, SHARE_TOLERANCE)
        << name << ": " << d.differentShare * 100 << "% of pixels differ (worst " << d.worst << "); see "
        << actual;
    if (d.differentShare <= SHARE_TOLERANCE) std::filesystem::remove(actual);  // kept only to look at a failure

    // The content scale picked the image variant: the gallery's tile is red plain, green "@2x".
    h->render();
    const DisplayObject* tile = h->findByName("tile");
    ASSERT_NE(tile, nullptr);
    const Vec2 at = tile->contentBounds().center();
    const Harness::Rgba p = h->pixelAt(at.x, at.y + 4);
    const int wanted = c.scale == 1 ? p.r : p.g;
    EXPECT_GT(wanted, 150) << test::describe(p);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryGolden,
                         ::testing::Values(GoldenCase{{320, 480}, 1}, GoldenCase{{320, 480}, 2},
                                           GoldenCase{{320, 570}, 1}, GoldenCase{{320, 570}, 2}),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. Height and scale are enough while all widths are 320:
                             // the last case becomes 570_2x.
                             return std::to_string(param.param.content.height) + "_" +
                                    std::to_string(param.param.scale) + "x";
                         });

TEST(Gallery, HarnessFindsItsObjects) {
    test::TempDir dir;
    auto h = test::makeHarness({320, 480}, 320, 480);
    ASSERT_TRUE(writeGalleryImages(dir.str()));
    h->app().scenes().add("gallery", [&h, &dir] { return makeGalleryScene(h->app(), dir.str()); });
    h->app().scenes().goTo("gallery");
    Text* title = h->findText("Engine gallery");
    ASSERT_NE(title, nullptr);
    // 160 is the middle of the 320 units of content width.
    EXPECT_NEAR(Harness::boundsOf(*title).center().x, 160, 0.5f);
    // The rotated caption stands upright: taller than wide.
    const Bounds caption = Harness::boundsOf(*h->findByName("caption"));
    EXPECT_GT(caption.height(), 3 * caption.width());
    // The underline is as long as the measured text.
    const Bounds line = Harness::boundsOf(*h->findByName("underline"));
    // The line's bounds may miss the text width plus 2 by up to 1.01: a text 100 wide accepts
    // about 101 to 103.
    EXPECT_NEAR(line.width() - 2, h->findText("Measured width")->width(), 1.01f);
    EXPECT_EQ(h->findText("no such text"), nullptr);
}

}  // namespace
}  // namespace spectra::engine
