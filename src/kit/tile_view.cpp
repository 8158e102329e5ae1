// Drawing tile views from their options record, and the module that cuts the sheets.
#include "kit/tile_view.h"

#include "core/constants.h"
#include "kit/tile_frames.h"

namespace spectra::kit {
namespace {

using engine::Image;
using engine::ImageSheet;

constexpr const auto& FRAMES = TILE_FRAMES;

std::shared_ptr<const ImageSheet> cut(const ThemeManager& theme, std::string_view key) {
    return std::make_shared<const ImageSheet>(theme.GetThemeImage(key).value_or(""), TileView::SIZE,
                                              TileView::SIZE);
}

int letterFrame(const std::optional<std::string>& character) {
    if (!character || character->size() != 1) return 0;
    return Constants::CharacterIndex((*character)[0]);
}

}  // namespace

Tile::Tile(const ThemeManager& theme)
    : sheets_(std::make_shared<TileSheets>(
          TileSheets{cut(theme, "spritesheet.text"), cut(theme, "spritesheet.tile"),
                     cut(theme, "spritesheet.special"), theme.GetThemeImage("tile.shadow"), "state1"})) {}

std::unique_ptr<TileView> Tile::New(TileOptionsRef options) const {
    if (!options) {
        options = std::make_shared<TileOptions>();
        options->type = "site";
        options->tileState = "state1";
        options->siteState = "normal";
    } else if (!options->type) {
        options->type = options->color && options->character ? "tile" : "site";
    }
    return std::unique_ptr<TileView>(new TileView(sheets_, std::move(options)));
}

int Tile::siteFrame(std::string_view siteState, std::string_view tileState) {
    const int column = tileState == "state1" ? 1 : tileState == "state2" ? 0 : 2;  // light, dark, hover
    const auto& s = FRAMES.Special;
    const int dl[3] = {s.DLDark, s.DLLight, s.DLHover};
    const int tl[3] = {s.TLDark, s.TLLight, s.TLHover};
    const int dw[3] = {s.DWDark, s.DWLight, s.DWHover};
    const int tw[3] = {s.TWDark, s.TWLight, s.TWHover};
    const int plain[3] = {FRAMES.Drops.Dark, FRAMES.Drops.Light, FRAMES.Drops.Hover};
    if (siteState == "doubleLetter") return dl[column];
    if (siteState == "tripleLetter") return tl[column];
    if (siteState == "doubleWord") return dw[column];
    if (siteState == "tripleWord") return tw[column];
    // "normal", and a type no caller gives, show the plain site.
    return plain[column];
}

int Tile::faceFrame(std::string_view color, std::string_view tileState) {
    const ColorFrames& row = tileState == "state2" ? FRAMES.Down : FRAMES.Normal;
    if (color == "red") return row.Red;
    if (color == "blue") return row.Blue;
    if (color == "green") return row.Green;
    if (color == "yellow") return row.Yellow;
    return row.Purple;
}

int Tile::bonusFrame(std::string_view siteState) {
    if (siteState == "doubleLetter") return 1;
    if (siteState == "tripleLetter") return 2;
    if (siteState == "doubleWord") return 3;
    if (siteState == "tripleWord") return 4;
    return 0;
}

TileView::TileView(std::shared_ptr<TileSheets> sheets, TileOptionsRef options) : sheets_(std::move(sheets)) {
    SetOptions(std::move(options));
}

void TileView::Refresh() {
    clear();
    if (options_->type == "site") {
        drawSite();
    } else {
        drawTile();
    }
}

void TileView::drawSite() {
    if (!options_->siteState) options_->siteState = "normal";
    add<Image>(sheets_->faces, Tile::siteFrame(*options_->siteState, options_->tileState.value_or("")), SIZE,
               SIZE);
}

void TileView::drawTile() {
    const std::string state = options_->tileState.value_or("");
    const bool dimmed = state != "state1" && state != "state2";
    if (options_->showShadow && sheets_->shadowImage) add<Image>(*sheets_->shadowImage);
    add<Image>(sheets_->faces, Tile::faceFrame(options_->color.value_or(""), state), SIZE, SIZE).alpha =
        dimmed ? DIMMED_ALPHA : 1;
    // A tile without a letter (no caller makes one) shows its bare face.
    if (const int letter = letterFrame(options_->character); letter > 0) {
        add<Image>(sheets_->letters, letter, SIZE, SIZE).alpha = dimmed ? DIMMED_ALPHA : 1;
    }
    if (options_->siteState) {
        if (const int bonus = Tile::bonusFrame(*options_->siteState); bonus > 0) {
            add<Image>(sheets_->bonus, bonus, SIZE, SIZE);
        }
    }
}

void TileView::SetState(std::string tileState) {
    options_->tileState = std::move(tileState);
    Refresh();
}

void TileView::SetType(std::string type) {
    options_->type = std::move(type);
    Refresh();
}

void TileView::SetSiteState(std::string siteState) {
    options_->siteState = std::move(siteState);
    Refresh();
}

void TileView::SetTileData(std::string character, std::string color) {
    options_->type = "tile";
    options_->tileState = "state1";
    options_->character = std::move(character);
    options_->color = std::move(color);
    Refresh();
}

void TileView::SetOptions(TileOptionsRef options) {
    if (!options) {
        options = std::make_shared<TileOptions>();
        options->type = "site";
        options->tileState = "state1";
        options->siteState = "normal";
    }
    options_ = std::move(options);
    Refresh();
}

void TileView::SetDragState(std::string tileState) {
    // An absent state is saved as what it draws like: neither "state1" nor "state2".
    sheets_->savedDragState = options_->tileState.value_or("");
    options_->tileState = std::move(tileState);
    Refresh();
}

void TileView::RestoreState() {
    options_->tileState = sheets_->savedDragState;
    Refresh();
}

}  // namespace spectra::kit
