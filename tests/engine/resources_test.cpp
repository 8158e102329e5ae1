// Resource lookup: image variants by content scale, loading, image sheets, missing files, masks.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <optional>

#include "engine/image.h"
#include "engine/mask.h"
#include "engine/picture.h"
#include "engine/resources.h"
#include "engine/shapes.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

using test::near;
using test::TempDir;

// A picture of one colour, w by h pixels.
void writePng(const std::filesystem::path& path, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // Makes the folders first, so a name may include a subfolder. A failed ASSERT leaves just this
    // helper, not the test that called it, and needs the void return type. The alpha of 255 is
    // what lets a test rely on the texture being opaque.
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// The suffix goes before the last dot of the file name itself. A dot in a folder name is no
// extension, so "dir.v1/file" gets it at the end, and "a.b.png" is split at its second dot.
TEST(Resources, VariantNameGoesBeforeTheExtension) {
    EXPECT_EQ(Resources::variantName("graphics/theme/a.png", "@2x"), "graphics/theme/a@2x.png");
    EXPECT_EQ(Resources::variantName("dir.v1/file", "@4x"), "dir.v1/file@4x");
    EXPECT_EQ(Resources::variantName("a.b.png", "@2x"), "a.b@2x.png");
}

TEST(Resources, ImageVariantIsChosenByContentScale) {
    TempDir dir;
    writePng(dir.path() / "all.png", 4, 4, 255, 0, 0);
    writePng(dir.path() / "all@2x.png", 8, 8, 0, 255, 0);
    writePng(dir.path() / "all@4x.png", 16, 16, 0, 0, 255);
    writePng(dir.path() / "two.png", 4, 4, 255, 0, 0);
    writePng(dir.path() / "two@2x.png", 8, 8, 0, 255, 0);
    writePng(dir.path() / "plain.png", 4, 4, 255, 0, 0);
    // The factor is the number of file pixels per content unit in the variant that was picked.
    struct Case {
        float scale;
        const char* name;
        int factor;
    };
    // With all variants present, the switch to @2x comes at a scale of 1.5 and to @4x at 3. Where
    // the wanted file does not exist a smaller one serves: two.png at 3.375 falls back to @2x,
    // plain.png at 3 to the base file.
    const Case cases[] = {
        {1, "all.png", 1}, {1.49f, "all.png", 1},  {1.5f, "all.png", 2}, {2.99f, "all.png", 2},
        {3, "all.png", 4}, {3.375f, "two.png", 2}, {3, "plain.png", 1},  {2, "plain.png", 1},
    };
    for (const Case& c : cases) {
        // The scale is fixed at construction, so each case needs its own object.
        Resources r(dir.str(), c.scale);
        const auto file = r.findImage(c.name);
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->factor, c.factor) << c.name << " at " << c.scale;
        // The base file has no suffix to look for.
        if (c.factor > 1) {
            EXPECT_NE(file->path.find("@" + std::to_string(c.factor) + "x"), std::string::npos) << file->path;
        }
    }
    Resources r(dir.str(), 2);
    // With no variant and no base file the result is empty.
    EXPECT_FALSE(r.findImage("missing.png"));
    // Absolute names ignore the root.
    EXPECT_TRUE(Resources("/nonexistent", 1).findImage((dir.path() / "plain.png").string()));
}

TEST(Resources, AVariantKeepsTheImageSizeInContentUnits) {
    TempDir dir;
    writePng(dir.path() / "tile.png", 32, 32, 255, 0, 0);
    writePng(dir.path() / "tile@2x.png", 64, 64, 0, 255, 0);
    // 320 by 480 units on 640 by 960 pixels, a scale of 2. Positions and pixelAt stay in content
    // units.
    auto h = test::makeHarness({320, 480}, 640, 960, 2, dir.str());
    auto& natural = h->app().overlay().add<Image>("tile.png");
    natural.setPosition(100, 100);
    EXPECT_FLOAT_EQ(natural.width, 32);  // not 64: the @2x file has two pixels per unit
    EXPECT_FLOAT_EQ(natural.height, 32);
    h->render();
    // Green is the colour of the @2x file, which proves the variant was drawn. The image is
    // centred on its position and covers 84 to 116, so 115 is inside and 117 shows the black
    // background.
    EXPECT_TRUE(near(h->pixelAt(100, 100), 0, 255, 0));
    EXPECT_TRUE(near(h->pixelAt(100 + 15, 100 + 15), 0, 255, 0));
    EXPECT_TRUE(near(h->pixelAt(100 + 17, 100), 0, 0, 0));
}

TEST(Resources, SheetFramesCountRowByRowAndSurviveVariants) {
    TempDir dir;
    // 3 by 2 frames of 10 units; each frame a colour by its number; the @2x sheet has the same layout.
    for (const int f : {1, 2}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30 * f, 20 * f, 32, SDL_PIXELFORMAT_RGBA32);
        for (int n = 0; n < 6; ++n) {
            // Column is n % 3 and row n / 3. For n = 4 that is column 1, row 1: pixel (10, 10) in
            // the base sheet and (20, 20) in the doubled one, with a red of 200.
            const SDL_Rect rect{(n % 3) * 10 * f, (n / 3) * 10 * f, 10 * f, 10 * f};
            SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, static_cast<Uint8>(40 * (n + 1)), 0, 0, 255));
        }
        const auto name = dir.path() / (f == 1 ? "sheet.png" : "sheet@2x.png");
        ASSERT_EQ(IMG_SavePNG(s, name.string().c_str()), 0);
        SDL_FreeSurface(s);
    }
    for (const float scale : {1.0f, 2.0f}) {
        auto h = test::makeHarness({320, 480}, static_cast<int>(320 * scale), static_cast<int>(480 * scale),
                                   scale, dir.str());
        // The frame size is in content units, so the same 10 by 10 splits both files into 3 by 2
        // frames.
        auto sheet = std::make_shared<ImageSheet>("sheet.png", 10, 10);
        const Texture* t = h->app().resources().texture("sheet.png");
        // Must stop here on failure, as the texture is dereferenced below.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(sheet->frameCount(*t), 6);
        // Frames are numbered from 1, so 0 and 7 lie just outside the six and give no rectangle.
        EXPECT_FALSE(sheet->frameRect(*t, 0));
        EXPECT_FALSE(sheet->frameRect(*t, 7));
        for (int n = 1; n <= 6; ++n) {
            auto& frame = h->app().overlay().add<Image>(sheet, n);
            EXPECT_FLOAT_EQ(frame.width, 10);
            // Centres 20 units apart with frames 10 wide leave gaps, so each sample below can hit
            // one frame only.
            frame.setPosition(20.0f * static_cast<float>(n), 50);
        }
        h->render();
        for (int n = 1; n <= 6; ++n) {
            const auto p = h->pixelAt(20.0f * static_cast<float>(n), 50);
            EXPECT_TRUE(near(p, 40 * n, 0, 0))
                << "frame " << n << " at scale " << scale << " " << test::describe(p);
        }
    }
}

TEST(Resources, MissingImageDrawsNothingAndIsLoadedOnce) {
    TempDir dir;
    auto h = test::makeHarness({320, 480}, 320, 480, 1, dir.str());
    auto& img = h->app().overlay().add<Image>("nothere.png", 20, 20);
    img.setPosition(50, 50);
    EXPECT_FALSE(img.isLoaded());
    h->render();
    h->render();
    EXPECT_TRUE(near(h->pixelAt(50, 50), 0, 0, 0));
    // The counter covers successful loads: two renders of a missing file leave it at 0.
    EXPECT_EQ(h->app().resources().textureLoads(), 0u);

    // Written after the harness was made: files are looked up when first asked for, not listed at
    // the start.
    writePng(dir.path() / "there.png", 8, 8, 0, 0, 255);
    for (int i = 0; i < 3; ++i) h->app().overlay().add<Image>("there.png").setPosition(100, 100);
    h->render();
    EXPECT_EQ(h->app().resources().textureLoads(), 1u);  // shared by every image of that name
}

TEST(Resources, OpaqueImagesStillFadeAndTint) {
    TempDir dir;
    writePng(dir.path() / "white.png", 16, 16, 255, 255, 255);
    auto h = test::makeHarness({320, 480}, 320, 480, 1, dir.str());
    // The red bar covers 50 to 150 across and 80 to 120 down and so lies under all three images.
    auto& under = h->app().overlay().add<Rectangle>(100, 40);
    under.setPosition(100, 100);
    under.fillColor = {1, 0, 0, 1};
    auto& full = h->app().overlay().add<Image>("white.png");
    full.setPosition(70, 100);
    auto& faded = h->app().overlay().add<Image>("white.png");
    faded.setPosition(100, 100);
    faded.alpha = 0.5f;
    auto& tinted = h->app().overlay().add<Image>("white.png");
    tinted.setPosition(130, 100);
    tinted.tint = {0, 0, 1, 1};
    // Makes sure the texture is marked opaque, or the checks below would not cover that case. The
    // mark describes the file; an image with its own alpha must still blend.
    ASSERT_TRUE(h->app().resources().texture("white.png")->opaque);
    h->render();
    EXPECT_TRUE(near(h->pixelAt(70, 100), 255, 255, 255));
    // Half white over red keeps red at 255 and brings the others to half of 255, about 128.
    EXPECT_TRUE(near(h->pixelAt(100, 100), 255, 128, 128, 3)) << test::describe(h->pixelAt(100, 100));
    // The tint multiplies: white times (0, 0, 1) leaves blue.
    EXPECT_TRUE(near(h->pixelAt(130, 100), 0, 0, 255));
}

TEST(Resources, MaskBecomesTheBoxOfItsLightPixels) {
    TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    const SDL_Rect light{4, 6, 30, 20};
    SDL_FillRect(s, &light, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir.path() / "mask.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    Resources r(dir.str(), 1);
    const auto clip = maskClip(r, "mask.png", 5, 0);
    ASSERT_TRUE(clip);
    // Measured from the centre of the mask, which is (20, 15). The light part runs from 4 to 34
    // and from 6 to 26, giving -16 to 14 and -9 to 11, and the offset of 5 then moves both x
    // edges.
    EXPECT_EQ(*clip, (Bounds{-16 + 5, -9, 14 + 5, 11}));
    EXPECT_FALSE(maskClip(r, "missing.png"));
}

// A mask drawn for one box laid over another: its dark margins keep their depth at each edge, so the
// light part grows or shrinks with the box; a box too small for the margins has no light part.
TEST(Resources, MaskForAnotherBoxKeepsItsMargins) {
    TempDir dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    const SDL_Rect light{4, 6, 30, 20};  // margins: 4 left, 6 top, 6 right, 4 bottom
    SDL_FillRect(s, &light, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir.path() / "mask.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    Resources r(dir.str(), 1);
    struct Case {
        float width, height;
        std::optional<Bounds> clip;
    };
    // Each edge is the edge of the box moved in by its margin. At a width of 60 the left is -30 +
    // 4 = -26 and the right 30 - 6 = 24; at a height of 20 the top is -10 + 6 = -4 and the bottom
    // 10 - 4 = 6. The side margins add up to 10, so a width of 8 leaves nothing.
    const Case cases[] = {
        {40, 30, Bounds{-16, -9, 14, 11}},   // its own size: as maskClip
        {40, 20, Bounds{-16, -4, 14, 6}},    // shorter
        {40, 50, Bounds{-16, -19, 14, 21}},  // taller
        {60, 30, Bounds{-26, -9, 24, 11}},   // wider
        {8, 30, std::nullopt},               // narrower than its side margins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(maskClipForBox(r, "mask.png", c.width, c.height), c.clip);
    }
    EXPECT_FALSE(maskClipForBox(r, "missing.png", 40, 30));
}

TEST(Resources, CachedPictureShowsChangesOnlyWhenRenderedAgain) {
    TempDir dir;
    writePng(dir.path() / "red.png", 32, 32, 255, 0, 0);
    writePng(dir.path() / "blue.png", 32, 32, 0, 0, 255);
    for (const float scale : {1.0f, 2.0f}) {
        auto h = test::makeHarness({320, 480}, static_cast<int>(320 * scale), static_cast<int>(480 * scale),
                                   scale, dir.str());
        // Centred at 100, the picture covers 81.5 to 118.5. The blue tile, moved by 4, would reach
        // 120 and is cut, while the red one ends at 116.
        auto& pile = h->app().overlay().add<CachedPicture>(37, 37);
        pile.setPosition(100, 100);
        auto& bottom = pile.content().add<Image>("blue.png", 32, 32);
        bottom.setPosition(4, 4);
        auto& top = pile.content().add<Image>("red.png", 32, 32);
        h->render();
        EXPECT_EQ(pile.renderCount(), 1u);
        EXPECT_TRUE(near(h->pixelAt(100, 100), 255, 0, 0));
        // 117 is past the red tile and still within the box, so blue shows.
        EXPECT_TRUE(near(h->pixelAt(100 + 17, 100 + 17), 0, 0, 255));  // the tile below shows one edge
        EXPECT_TRUE(
            near(h->pixelAt(100 + 19.5f, 100 + 10), 0, 0, 0));  // the blue tile beyond the box is cut off

        // Changing the content does not mark the picture as stale; that takes the call to
        // invalidate below.
        top.removeSelf();
        h->render();
        EXPECT_EQ(pile.renderCount(), 1u);
        EXPECT_TRUE(near(h->pixelAt(100, 100), 255, 0, 0));  // still the old rendering
        // Only marks the picture: the new rendering is made by the next render.
        pile.invalidate();
        h->render();
        EXPECT_EQ(pile.renderCount(), 2u);
        EXPECT_TRUE(near(h->pixelAt(100, 100), 0, 0, 255));
        pile.alpha = 0.5f;  // opacity of the whole picture needs no new rendering
        h->render();
        EXPECT_EQ(pile.renderCount(), 2u);
        // The cached blue at half opacity over black, about 128.
        EXPECT_TRUE(near(h->pixelAt(100, 100), 0, 0, 128, 3));
    }
}

TEST(Resources, CachedPictureKeepsTranslucentColours) {
    // Drawn into the picture and then onto the screen, a half-transparent white must look as it does
    // drawn directly: not darkened by being blended twice.
    auto h = test::makeHarness({320, 480}, 320, 480);
    auto& direct = h->app().overlay().add<Rectangle>(20, 20);
    direct.setPosition(50, 50);
    direct.fillColor = {1, 1, 1, 0.5f};
    auto& pic = h->app().overlay().add<CachedPicture>(20, 20);
    pic.setPosition(100, 50);
    // Sits at the middle of the content and has the size of the picture, so it fills it exactly.
    pic.content().add<Rectangle>(20, 20).fillColor = {1, 1, 1, 0.5f};
    h->render();
    const auto a = h->pixelAt(50, 50), b = h->pixelAt(100, 50);
    EXPECT_TRUE(near(a, 128, 128, 128, 2)) << test::describe(a);
    // Compared with the directly drawn pixel, not a constant. Blended twice, the white would come
    // to a quarter of 255, about 64, instead of 128.
    EXPECT_TRUE(near(b, a.r, a.g, a.b, 3)) << test::describe(b);
}

}  // namespace
}  // namespace spectra::engine
