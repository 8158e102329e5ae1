// Laying out and rendering the contact sheet of a theme.
#include "kit/tools/contact_sheet.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <random>

#include "core/constants.h"
#include "core/credential_store.h"
#include "core/file_manager.h"
#include "core/game_settings.h"
#include "engine/harness.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "kit/font_catalog.h"

namespace spectra::kit {
namespace {

namespace fs = std::filesystem;

// Renders one theme's art onto a single page and saves it as a PNG. writeContactSheet starts a
// headless harness, makes the theme, tile and text objects over a throwaway documents folder and
// passes them to buildContactSheet, which adds the background and title and then calls a helper
// for each band of the page. The helpers work in absolute content units, so a band is moved by
// changing the top passed to it. The scene must be filled, drawn by a frame and only then
// captured, and it is emptied while those objects still exist.
constexpr std::array<SiteType, 5> SITES = {SiteType::Normal, SiteType::DoubleLetter, SiteType::TripleLetter,
                                           SiteType::DoubleWord, SiteType::TripleWord};
constexpr std::array<TileState, 3> STATES = {TileState::Rest, TileState::Down, TileState::Hover};
// Tiles are 32 wide, so this leaves 6 units between neighbours. The eighth column is centred at 54
// + 7 * 38 = 320 and ends at 336, inside the 360-unit page.
constexpr float PITCH = 38;
constexpr float LEFT = 54;  // centre of the first column

// Wraps round after Z, so the grid can pass a running count: 26 gives A again, and its last tile,
// 4 * 8 + 7 = 39, gives N. The count must not be negative.
std::string letterAt(int n) {
    return std::string(1, static_cast<char>('A' + n % 26));
}

void caption(engine::Group& root, const Ui& ui, ThemeManager& theme, const std::string& text, float x,
             float y, bool rightAligned = false) {
    const engine::Color c = theme.color("text");
    auto label =
        ui.newText(text, x, y, {.font = "BerlinSansFBDemi-Bold", .fontSize = 8, .color = c, .shadow = true});
    // With the anchor at the right edge, x is where the text ends: row names at LEFT - 20 = 34
    // stop 4 units short of the first tile, however long they are.
    if (rightAligned) label->setAnchor(1, 0.5f);
    root.insert(std::move(label));
}

// Five colour rows: the three states, the four overlays on a resting tile, then the tile on its shadow.
void tileGrid(engine::Group& root, const Tile& tile, const Ui& ui, ThemeManager& theme, float top) {
    const std::array<const char*, 8> heads = {"rest", "down", "hover", "DL", "TL", "DW", "TW", "shadow"};
    for (std::size_t c = 0; c < heads.size(); ++c) {
        caption(root, ui, theme, heads[c], LEFT + PITCH * static_cast<float>(c), top - 24);
    }
    for (std::size_t r = 0; r < TILE_COLORS.size(); ++r) {
        caption(root, ui, theme, std::string(colorName(TILE_COLORS[r])), LEFT - 20,
                top + PITCH * static_cast<float>(r), true);
        for (int c = 0; c < 8; ++c) {
            // Each view needs its own record, because it keeps the pointer and reads it at every
            // redraw. One record reused across the loop would leave all the tiles with the last
            // column's values.
            auto options = std::make_shared<TileOptions>();
            options->type = TileKind::Tile;
            options->color = TILE_COLORS[r];
            options->character = letterAt(static_cast<int>(r) * 8 + c);
            options->tileState = c < 3 ? STATES[static_cast<std::size_t>(c)] : TileState::Rest;
            // Subtracting 2 skips Normal at index 0: column 3 takes SITES[1], double letter, and
            // column 6 takes SITES[4], triple word. This must stay in step with heads. In the
            // other columns siteState stays absent, so no overlay is drawn.
            if (c >= 3 && c <= 6) options->siteState = SITES[static_cast<std::size_t>(c - 2)];
            options->showShadow = c == 7;
            auto& view = root.insert(tile.New(options));
            view.setPosition(LEFT + PITCH * static_cast<float>(c), top + PITCH * static_cast<float>(r));
        }
    }
}

// Five site types across, the light, dark and hover faces down.
void siteGrid(engine::Group& root, const Tile& tile, const Ui& ui, ThemeManager& theme, float top) {
    const std::array<const char*, 5> heads = {"normal", "DL", "TL", "DW", "TW"};
    for (std::size_t c = 0; c < SITES.size(); ++c) {
        caption(root, ui, theme, heads[c], LEFT + PITCH * static_cast<float>(c), top - 24);
        for (std::size_t r = 0; r < STATES.size(); ++r) {
            auto options = std::make_shared<TileOptions>();
            options->type = TileKind::Site;
            options->siteState = SITES[c];
            options->tileState = STATES[r];
            auto& view = root.insert(tile.New(options));
            view.setPosition(LEFT + PITCH * static_cast<float>(c), top + PITCH * static_cast<float>(r));
        }
    }
    const std::array<const char*, 3> rows = {"light", "dark", "hover"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        caption(root, ui, theme, rows[r], LEFT - 20, top + PITCH * static_cast<float>(r), true);
    }
}

// The menu's title row: tilted letter tile pictures with shadows, colours in the menu's order.
void titleRow(engine::Group& root, const Ui& ui, float line) {
    using enum TileColor;
    constexpr std::array<TileColor, 5> ORDER = {Red, Yellow, Green, Purple, Blue};
    const std::array<std::string, 2> words = {"SPECTRA", "TILES"};
    // Distance between the centres of the first and last letters: six steps, the word gap and four
    // steps, 320 in all. Centred on 360, the letters run from 20 to 340.
    const float width = 6 * 27.0f + 50 + 4 * 27.0f;
    float x = (CONTACT_SHEET_WIDTH - width) / 2;
    int tilt = 0;
    for (const std::string& word : words) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            auto& t = root.insert(ui.newTile(ORDER[i % ORDER.size()], word.substr(i, 1), true));
            t.setPosition(x, line);
            // The count runs on across both words, so the tilt still alternates over the gap: the
            // seventh letter leans -15 and the eighth 15. The colours go by i and start again at
            // red with each word.
            t.rotation = tilt++ % 2 == 0 ? -15.0f : 15.0f;
            x += 27;
        }
        // The loop has already stepped 27 past the last letter, so only the rest of the 50 is
        // added: 182 became 209 and now becomes 232.
        x += 50 - 27;
    }
}

void plainTiles(engine::Group& root, const Ui& ui, float line) {
    for (std::size_t i = 0; i < TILE_COLORS.size(); ++i) {
        auto& t = root.insert(ui.newTile(TILE_COLORS[i], letterAt(static_cast<int>(i) + 16), false));
        t.setPosition(110 + 36 * static_cast<float>(i), line);
    }
}

void texts(engine::Group& root, const Ui& ui, ThemeManager& theme, float top) {
    const engine::Color c = theme.color("text");
    const std::string font = "BerlinSansFBDemi-Bold";
    // The play screen's panel values: size 19, shadowed, a 100-unit box aligned left.
    root.insert(ui.newText("12,345", 70, top,
                           {.font = font, .fontSize = 19, .color = c, .shadow = true, .wrapWidth = 100}));
    root.insert(ui.newText("00:12:34", 70, top + 24,
                           {.font = font, .fontSize = 19, .color = c, .shadow = true, .wrapWidth = 100}));
    // A menu button label and a bonus marker caption.
    const engine::Color h = theme.color("heading1");
    root.insert(ui.newText("New Game", 250, top, {.font = font, .fontSize = 19, .color = h, .shadow = true}));
    root.insert(ui.newText("BONUS: 15 x 6", 250, top + 24, {.font = font, .fontSize = 9.25f}));
}

void paragraph(engine::Group& root, const Ui& ui, ThemeManager& theme, float top) {
    const engine::Color c = theme.color("text");
    auto block = ui.newJustifiedText(
        "Build words from the top tiles of the stacks. Runs of one colour, two colours in turn, pairs "
        "and five different colours multiply the score.",
        "BerlinSansFBDemi-Bold", 11.0f, {c.r, c.g, c.b}, 300.0f, 1.2f, true);
    block->setPosition(CONTACT_SHEET_WIDTH / 2.0f, top);
    root.insert(std::move(block));
}

}  // namespace

void buildContactSheet(engine::Group& root, ThemeManager& theme, const Tile& tile, const Ui& ui) {
    // The background goes in first so that the bands lie over it. A theme without this image still
    // gets its page.
    if (const auto background = theme.GetThemeImage("background.default")) {
        root.add<engine::Image>(*background, 360.0f, 570.0f)
            .setPosition(CONTACT_SHEET_WIDTH / 2.0f, CONTACT_SHEET_HEIGHT / 2.0f);
    }
    const engine::Color c = theme.color("text");
    std::string title = "Theme: " + theme.loadedTheme();
    if (theme.GetType().is_string()) title += " (" + theme.GetType().get<std::string>() + ")";
    root.insert(ui.newText(title, 180, 16,
                           {.font = "BerlinSansFBDemi-Bold", .fontSize = 14, .color = c, .shadow = true}));

    tileGrid(root, tile, ui, theme, 60);
    siteGrid(root, tile, ui, theme, 268);
    titleRow(root, ui, 390);
    plainTiles(root, ui, 430);
    texts(root, ui, theme, 464);
    paragraph(root, ui, theme, 494);
}

bool writeContactSheet(const std::string& assetsDir, const std::string& themeKey, float contentScale,
                       const std::string& pngPath, std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    engine::AppConfig config;
    config.content = engine::ContentSize{CONTACT_SHEET_WIDTH, CONTACT_SHEET_HEIGHT};
    config.contentScale = contentScale;
    config.windowWidth = static_cast<int>(CONTACT_SHEET_WIDTH * contentScale);
    config.windowHeight = static_cast<int>(CONTACT_SHEET_HEIGHT * contentScale);
    config.resourceRoot = assetsDir;
    auto harness = engine::Harness::create(config, error);
    if (!harness) return false;

    std::random_device random;
    // The process id and a random number keep simultaneous runs from sharing a folder, and with it
    // each other's theme setting.
    const fs::path documents = fs::temp_directory_path() / ("spectra-contact-" + std::to_string(::getpid()) +
                                                            "-" + std::to_string(random()));
    bool ok = false;
    {
        DebugLog log;
        MemoryCredentialStore credentials;
        FileManager files(documents, assetsDir, log);
        GameSettings settings(files, credentials, log);
        // The theme must be set before the manager is made, since loadedTheme is compared right
        // after. A different key there means the requested theme did not load, and another theme's
        // sheet must not be saved under this name.
        settings.SetTheme(themeKey);
        ThemeManager theme(files, settings, log);
        if (theme.loadedTheme() != themeKey) {
            fs::remove_all(documents);
            return fail("theme \"" + themeKey + "\" cannot be loaded from " + assetsDir);
        }
        const Tile tile(theme);
        const Ui ui(harness->app(), theme, FontCatalog(files, log), log);
        buildContactSheet(harness->app().sceneLayer(), theme, tile, ui);
        harness->frame();
        ok = harness->screenshot(pngPath, error);
        // The views are dropped, and one more frame run, while the theme, tile sheets and Ui still
        // exist. Leaving the block then destroys those before the harness.
        harness->app().sceneLayer().clear();
        harness->frame();
    }
    std::error_code ec;
    // This form reports through ec instead of throwing, so a folder that cannot be removed does
    // not change the result.
    fs::remove_all(documents, ec);
    return ok;
}

}  // namespace spectra::kit
