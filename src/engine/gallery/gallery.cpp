// The gallery screen: every kind of display object once, laid out in the smallest content area.
#include "engine/gallery/gallery.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include <unistd.h>

#include "engine/image.h"
#include "engine/mask.h"
#include "engine/picture.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::engine {

namespace {

constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Makes a surface, lets paint fill it, writes it as a PNG and frees it whether or not the write
// worked. The error pointer may be null; the text is set only on failure.
bool savePicture(int w, int h, const std::string& path, const std::function<void(SDL_Surface*)>& paint,
                 std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        if (error) *error = SDL_GetError();
        return false;
    }
    paint(s);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

// SDL_FillRect overwrites and does not blend, so an alpha below 255 ends up in the file: the bars
// of a tile are see-through there, not mixed with the face under them.
void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255) {
    const SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, a));
}

// A tile face: a dark frame around a coloured face with a light bar, drawn at f pixels per unit.
void paintTile(SDL_Surface* s, int f, Uint8 r, Uint8 g, Uint8 b) {
    // Sizes are in units times f, so the variants differ only in resolution. At f = 2 the picture
    // is 64 pixels wide and the face starts at 4 and is 56 wide.
    fill(s, 0, 0, 32 * f, 32 * f, 30, 30, 40);
    fill(s, 2 * f, 2 * f, 28 * f, 28 * f, r, g, b);
    fill(s, 6 * f, 6 * f, 20 * f, 3 * f, 255, 255, 255, 200);
    fill(s, 6 * f, 23 * f, 20 * f, 3 * f, 0, 0, 0, 90);
}

// Eight frames of 32 units in 4 columns and 2 rows, frame n showing n dots, at f pixels per unit.
void paintSheet(SDL_Surface* s, int f) {
    static const Uint8 palette[8][3] = {{220, 70, 60},  {60, 120, 220}, {70, 180, 90},  {160, 80, 200},
                                        {230, 200, 60}, {240, 140, 40}, {60, 190, 190}, {200, 200, 200}};
    for (int n = 0; n < 8; ++n) {
        // Column is n % 4 and row is n / 4: n = 5 lands at x = 32, y = 32.
        const int x = (n % 4) * 32, y = (n / 4) * 32;
        fill(s, x * f, y * f, 32 * f, 32 * f, 20, 20, 20);
        fill(s, (x + 1) * f, (y + 1) * f, 30 * f, 30 * f, palette[n][0], palette[n][1], palette[n][2]);
        // n counts from 0 here, so the loop draws n + 1 dots, four to a row; the last frame has
        // two full rows. The fourth dot ends at unit 26, inside the 32 of its frame.
        for (int dot = 0; dot <= n; ++dot)
            fill(s, (x + 4 + (dot % 4) * 6) * f, (y + 6 + (dot / 4) * 8) * f, 4 * f, 4 * f, 255, 255, 255);
    }
}

// White from 4 to 76 across and 4 to 56 down, which leaves a black border of 4 pixels on every
// side of the 80 by 60 picture.
void paintMask(SDL_Surface* s) {
    fill(s, 0, 0, 80, 60, 0, 0, 0);
    fill(s, 4, 4, 72, 52, 255, 255, 255);
}

}  // namespace

bool writeGalleryImages(const std::string& dir, std::string* error) {
    std::error_code ec;
    // The result in ec is not looked at: if the directory cannot be made, the first savePicture
    // fails and reports it. The && chain below stops at the first failure, so error names that
    // picture.
    std::filesystem::create_directories(dir, ec);
    const std::string d = dir + "/";
    // The tile's variants differ in colour, so which one was picked shows at a glance: red plain, green
    // "@2x", blue "@4x". The sheet's "@2x" file looks like the plain one, as a theme's would.
    return savePicture(
               32, 32, d + "tile.png", [](SDL_Surface* s) { paintTile(s, 1, 200, 60, 50); }, error) &&
           savePicture(
               64, 64, d + "tile@2x.png", [](SDL_Surface* s) { paintTile(s, 2, 60, 170, 70); }, error) &&
           savePicture(
               128, 128, d + "tile@4x.png", [](SDL_Surface* s) { paintTile(s, 4, 60, 90, 200); }, error) &&
           savePicture(
               128, 64, d + "sheet.png", [](SDL_Surface* s) { paintSheet(s, 1); }, error) &&
           savePicture(
               256, 128, d + "sheet@2x.png", [](SDL_Surface* s) { paintSheet(s, 2); }, error) &&
           savePicture(80, 60, d + "mask.png", paintMask, error);
}

namespace {

// Builds its whole content in create() from fixed rows and the pictures writeGalleryImages made,
// which must be in the directory beforehand. It keeps a reference to the app, so the app must
// outlive it.
class GalleryScene : public Scene {
  public:
    GalleryScene(App& app, std::string imageDir) : app_(app), dir_(std::move(imageDir) + "/") {}

    void create() override {
        Group& v = view();
        const float cx = app_.centerX(), cy = app_.centerY();
        // Rows are placed from the top of a 480-unit strip around the centre, the smallest height
        // chooseContentArea gives. A centre at 284 puts top at 44.
        const float top = cy - 240;
        // 360 is the greatest width and 570 the greatest height chooseContentArea returns, so the
        // background covers each of its sizes.
        auto& bg = v.add<Rectangle>(360, 570);
        bg.setPosition(cx, cy);
        bg.fillColor = {0.13f, 0.15f, 0.22f, 1};
        auto& area = v.add<Rectangle>(app_.contentWidth() - 2, app_.contentHeight() - 2);
        area.setPosition(cx, cy);
        area.fillColor = CLEAR;
        area.strokeColor = {0.4f, 0.45f, 0.55f, 1};
        area.strokeWidth = 1;

        auto& title = v.add<Text>("Engine gallery", TextStyle{FONT, 18, WHITE});
        title.setPosition(cx, top + 16);
        title.name = "title";

        // The offsets are spaced by hand, so a taller row means moving those after it. Each helper
        // takes y as the middle of its row, except addTexts, whose paragraphs hang down from y.
        // The last row ends at top + 466, inside the 480.
        addShapes(v, top + 52);
        addLinesAndImages(v, top + 102);
        addSheet(v, top + 150);
        addTexts(v, top + 186);
        addTransforms(v, top + 314);
        addMaskAndMeasure(v, top + 392);
        addAnchors(v, top + 450);
    }

  private:
    // Centres are 62 apart and the shapes 50 wide, which leaves gaps of 12. The row runs from 11
    // to 309 and fits a width of 320.
    void addShapes(Group& v, float y) {
        auto& plain = v.add<Rectangle>(50, 34);
        plain.setPosition(36, y);
        plain.fillColor = {0.85f, 0.25f, 0.2f, 1};
        auto& stroked = v.add<Rectangle>(50, 34);
        stroked.setPosition(98, y);
        stroked.fillColor = {0.2f, 0.4f, 0.85f, 1};
        stroked.strokeColor = WHITE;
        stroked.strokeWidth = 2;
        auto& rounded = v.add<Rectangle>(50, 34, 8);
        rounded.setPosition(160, y);
        rounded.fillColor = {0.3f, 0.7f, 0.35f, 1};
        rounded.strokeColor = {0.95f, 0.9f, 0.5f, 1};
        rounded.strokeWidth = 1;
        auto& outline = v.add<Rectangle>(50, 34, 12);
        outline.setPosition(222, y);
        outline.fillColor = CLEAR;
        outline.strokeColor = {0.95f, 0.8f, 0.2f, 1};
        outline.strokeWidth = 2;
        auto& pill = v.add<Rectangle>(50, 34, 17);
        pill.setPosition(284, y);
        pill.fillColor = {0.65f, 0.35f, 0.85f, 0.7f};
    }

    void addLinesAndImages(Group& v, float y) {
        auto& zigzag = v.add<Line>(Vec2{14, y + 12}, Vec2{38, y - 12});
        zigzag.append({62, y + 12});
        zigzag.append({86, y - 12});
        zigzag.append({110, y + 12});
        zigzag.color = {0.4f, 0.9f, 0.9f, 1};
        zigzag.width = 2;
        auto& thin = v.add<Line>(Vec2{118, y - 14}, Vec2{150, y + 14});
        thin.color = WHITE;

        // Given without a size, unlike the two that follow, so that both ways of making an image
        // are on show.
        auto& natural = v.add<Image>(dir_ + "tile.png");
        natural.setPosition(184, y);
        natural.name = "tile";
        auto& big = v.add<Image>(dir_ + "tile.png", 44, 44);
        big.setPosition(236, y);
        auto& tinted = v.add<Image>(dir_ + "tile.png", 32, 32);
        tinted.setPosition(288, y);
        tinted.tint = {1, 0.85f, 0.3f, 1};
        tinted.alpha = 0.8f;
    }

    void addSheet(Group& v, float y) {
        // One sheet is shared by all eight images. Frames are asked for as 1 to 8, while
        // paintSheet counts them from 0.
        auto sheet = std::make_shared<ImageSheet>(dir_ + "sheet.png", 32, 32);
        for (int n = 1; n <= 8; ++n) {
            auto& frame = v.add<Image>(sheet, n, 32, 32);
            // The last centre is 24 + 7 * 38.8 = 295.6, so the row ends at 311.6, just inside a
            // width of 320.
            frame.setPosition(24 + static_cast<float>(n - 1) * 38.8f, y);
        }
    }

    void addTexts(Group& v, float y) {
        const TextAlign aligns[3] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
        for (int i = 0; i < 3; ++i) {
            // Columns at 56, 160 and 264: with texts 96 wide the gap is 8 and the last one ends at
            // 312.
            const float x = 56 + static_cast<float>(i) * 104;
            auto& text = v.add<Text>("The quick brown fox jumps over the lazy dog.",
                                     TextStyle{FONT, 11, {0.95f, 0.95f, 0.85f, 1}, 96, aligns[i]});
            text.setAnchor(0.5f, 0);
            text.setPosition(x, y);
            // The frame takes its height from the text itself and has the same top-centre anchor,
            // so a wrong text height shows as a frame that does not fit the lines.
            auto& box = v.add<Rectangle>(96, text.height());
            box.setAnchor(0.5f, 0);
            box.setPosition(x, y);
            box.fillColor = CLEAR;
            box.strokeColor = {1, 1, 1, 0.35f};
            box.strokeWidth = 1;
        }
        auto& big = v.add<Text>("Size 24, coloured", TextStyle{FONT, 24, {1, 0.55f, 0.3f, 1}});
        big.setPosition(app_.centerX(), y + 80);
    }

    void addTransforms(Group& v, float y) {
        // A rotated group inside a scaled group: the rotation turns the children, the scale stretches all.
        auto& outer = v.add<Group>();
        outer.setPosition(46, y);
        outer.setScale(1.5f);
        auto& inner = outer.add<Group>();
        inner.rotation = 30;
        auto& bar = inner.add<Rectangle>(36, 12);
        bar.fillColor = {0.3f, 0.6f, 0.95f, 1};
        auto& tile = inner.add<Image>(dir_ + "tile.png", 16, 16);
        // 18 is half the bar's width of 36, so the tile sits centred on the bar's right end.
        // Through both groups that is 27 units from the outer origin, turned 30 degrees: about
        // 23.4 right and 13.5 down.
        tile.x = 18;

        auto& caption = v.add<Text>("BONUS: 15 x 6", TextStyle{FONT, 9.25f, WHITE});
        caption.rotation = 90;
        caption.setPosition(110, y);
        caption.name = "caption";

        for (int i = 0; i < 3; ++i) {
            auto& r = v.add<Rectangle>(34, 34, 6);
            // Steps of 18 and 8 are smaller than the side of 34, so neighbours overlap by 16 by 26
            // units and the half opacity shows how the colours mix.
            r.setPosition(142 + static_cast<float>(i) * 18, y - 8 + static_cast<float>(i) * 8);
            const Color colors[3] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.4f, 1, 1}};
            r.fillColor = colors[i];
            r.alpha = 0.5f;
        }

        // A pile of five tiles as one cached picture, each tile one unit right of and below the one above.
        auto& pile = v.add<CachedPicture>(37, 37);
        pile.setPosition(264, y);
        pile.name = "pile";
        // Counts down so that the tile with offset 0 is added last and lies on top. Offsets reach
        // 4, so the pile spans 32 + 4 = 36 units and fits the 37 of the picture.
        for (int k = 5; k >= 1; --k) {
            auto& t = pile.content().add<Image>(dir_ + "tile.png", 32, 32);
            t.setPosition(static_cast<float>(k - 1), static_cast<float>(k - 1));
        }
    }

    void addMaskAndMeasure(Group& v, float y) {
        auto& masked = v.add<Group>();
        masked.setPosition(70, y);
        // The clip is in the group's own coordinates, so it moves with the group's position.
        masked.clip = maskClip(app_.resources(), dir_ + "mask.png");
        masked.name = "masked";
        for (int i = 0; i < 8; ++i) {
            auto& stripe = masked.add<Rectangle>(14, 100);
            // Centres run from -56 to 56 and the stripes are 100 tall, well beyond the 80 by 60
            // mask, so that there is something to cut off on each side.
            stripe.setPosition(-56 + static_cast<float>(i) * 16, 0);
            stripe.rotation = 20;
            stripe.fillColor = i % 2 ? Color{0.9f, 0.6f, 0.2f, 1} : Color{0.25f, 0.2f, 0.5f, 1};
        }
        auto& clipped = masked.add<Text>("clipped by a mask", TextStyle{FONT, 12, WHITE});
        clipped.setPosition(0, 0);

        auto& measured = v.add<Text>("Measured width", TextStyle{FONT, 14, WHITE});
        // Anchored at its left edge so that the text starts at 172, exactly where the underline
        // does.
        measured.setAnchor(0, 0.5f);
        measured.setPosition(172, y - 8);
        // String, font and size must match those of the text above; the underline then shows
        // whether the measured width agrees with the drawn one.
        const float w = Text::measure("Measured width", FONT, 14);
        auto& under = v.add<Line>(Vec2{172, y + 4}, Vec2{172 + w, y + 4});
        under.color = {1, 0.3f, 0.3f, 1};
        under.width = 2;
        under.name = "underline";
    }

    void addAnchors(Group& v, float y) {
        // The red cross marks the position, the rectangle shows where the anchor puts the box. In
        // the third column x is 250 and anchor (1, 1) makes the box end there, from 226 to 250.
        const Vec2 anchors[3] = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
        for (int i = 0; i < 3; ++i) {
            const float x = 70 + static_cast<float>(i) * 90;
            auto& r = v.add<Rectangle>(24, 16);
            r.setAnchor(anchors[i].x, anchors[i].y);
            r.setPosition(x, y);
            r.fillColor = {0.5f, 0.8f, 0.5f, 1};
            auto& h = v.add<Line>(Vec2{x - 8, y}, Vec2{x + 8, y});
            h.color = {1, 0.2f, 0.2f, 1};
            auto& vert = v.add<Line>(Vec2{x, y - 8}, Vec2{x, y + 8});
            vert.color = {1, 0.2f, 0.2f, 1};
        }
    }

    App& app_;
    std::string dir_;
};

}  // namespace

std::unique_ptr<Scene> makeGalleryScene(App& app, const std::string& imageDir) {
    return std::make_unique<GalleryScene>(app, imageDir);
}

int runGallery(App& app) {
    // The process id in the name keeps two galleries running at once out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("spectra-gallery-" + std::to_string(::getpid()));
    std::string error;
    if (!writeGalleryImages(dir.string(), &error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "gallery: %s", error.c_str());
        return 1;
    }
    // The factory holds its own copy of the path but only a reference to the app, which is also
    // what run() is called on below.
    app.scenes().add("gallery", [&app, d = dir.string()] { return makeGalleryScene(app, d); });
    app.scenes().goTo("gallery");
    const int code = app.run();
    std::error_code ec;
    // Deleted only after run() has returned, since the scene reads its pictures from here. With ec
    // a failed removal does not throw, and the app's exit code is returned regardless.
    std::filesystem::remove_all(dir, ec);
    return code;
}

}  // namespace spectra::engine
