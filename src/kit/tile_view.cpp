// Drawing tile views from their options record, and the module that cuts the sheets.
#include "kit/tile_view.h"

#include "core/constants.h"
#include "kit/tile_frames.h"

namespace spectra::kit {
namespace {

using engine::Image;
using engine::ImageSheet;

// Turns an options record into a stack of images. Tile cuts the sheets once and shares them with
// every view it makes. A view's setters write to the record and then call Refresh, which discards
// the children and draws a site or a tile anew. The record is shared, not copied, so a setter also
// changes what its other holders read, but redraws only its own view.
constexpr const auto& FRAMES = TILE_FRAMES;

// A key the theme does not map gives the sheet an empty path, so the pointer itself is never null.
std::shared_ptr<const ImageSheet> cut(const ThemeManager& theme, std::string_view key) {
    return std::make_shared<const ImageSheet>(theme.GetThemeImage(key).value_or(""), TileView::SIZE,
                                              TileView::SIZE);
}

// The size is in bytes, so a letter outside ASCII, two or more bytes in UTF-8, gives 0 just as an
// empty or longer string does. Lower case also gives 0, from glyphFrame.
int letterFrame(const std::optional<std::string>& character) {
    if (!character || character->size() != 1) return 0;
    return glyphFrame((*character)[0]);
}

}  // namespace

// Image paths are taken from the theme now, so a later theme needs a new Tile. The last value is
// the saved drag state, which makes RestoreState before any drag give Rest.
Tile::Tile(const ThemeManager& theme)
    : sheets_(std::make_shared<TileSheets>(TileSheets{
          cut(theme, "spritesheet.text"), cut(theme, "spritesheet.tile"), cut(theme, "spritesheet.special"),
          theme.GetThemeImage("tile.shadow"), TileState::Rest})) {}

std::unique_ptr<TileView> Tile::New(TileOptionsRef options) const {
    if (!options) {
        options = std::make_shared<TileOptions>();
        options->type = TileKind::Site;
        options->tileState = TileState::Rest;
        options->siteState = SiteType::Normal;
    } else if (!options->type) {
        // Only a record with both colour and letter counts as a tile. The choice is written into
        // the caller's own record.
        options->type = options->color && options->character ? TileKind::Tile : TileKind::Site;
    }
    return std::unique_ptr<TileView>(new TileView(sheets_, std::move(options)));
}

// The site type picks a table and the state an entry in it: DoubleLetter gives 16 at rest, 11 when
// down and 21 otherwise, a normal site 20, 15 and 25.
int Tile::siteFrame(SiteType siteState, TileState tileState) {
    // The frame tables below run dark, light, hover.
    const int column = tileState == TileState::Rest ? 1 : tileState == TileState::Down ? 0 : 2;
    const auto& s = FRAMES.Special;
    const int dl[3] = {s.DLDark, s.DLLight, s.DLHover};
    const int tl[3] = {s.TLDark, s.TLLight, s.TLHover};
    const int dw[3] = {s.DWDark, s.DWLight, s.DWHover};
    const int tw[3] = {s.TWDark, s.TWLight, s.TWHover};
    const int plain[3] = {FRAMES.Drops.Dark, FRAMES.Drops.Light, FRAMES.Drops.Hover};
    switch (siteState) {
        case SiteType::DoubleLetter:
            return dl[column];
        case SiteType::TripleLetter:
            return tl[column];
        case SiteType::DoubleWord:
            return dw[column];
        case SiteType::TripleWord:
            return tw[column];
        case SiteType::Normal:
            break;
    }
    return plain[column];
}

// Only Down has a row of its own; Hover shares the normal one and is told apart by the dimming in
// drawTile. Green is frame 3, or 8 when down, and an absent colour draws as purple.
int Tile::faceFrame(std::optional<TileColor> color, TileState tileState) {
    const ColorFrames& row = tileState == TileState::Down ? FRAMES.Down : FRAMES.Normal;
    switch (color.value_or(TileColor::Purple)) {
        case TileColor::Red:
            return row.Red;
        case TileColor::Blue:
            return row.Blue;
        case TileColor::Green:
            return row.Green;
        case TileColor::Yellow:
            return row.Yellow;
        case TileColor::Purple:
            break;
    }
    return row.Purple;
}

// The enum value is the frame number, so the order of SiteType and that of the sheet must change
// together. drawTile adds no picture for 0.
int Tile::bonusFrame(SiteType siteState) {
    // The bonus sheet runs in the site types' own order, after an empty first frame.
    return static_cast<int>(siteState);
}

// SetOptions draws at once, so sheets_ has to be set before it is called.
TileView::TileView(std::shared_ptr<TileSheets> sheets, TileOptionsRef options) : sheets_(std::move(sheets)) {
    SetOptions(std::move(options));
}

void TileView::Refresh() {
    clear();
    // An absent type does not equal Site and so draws as a tile. Tile::New fills the type in
    // beforehand; SetOptions leaves a given record as it is.
    if (options_->type == TileKind::Site) {
        drawSite();
    } else {
        drawTile();
    }
}

void TileView::drawSite() {
    if (!options_->siteState) options_->siteState = SiteType::Normal;
    add<Image>(sheets_->faces,
               Tile::siteFrame(*options_->siteState, options_->tileState.value_or(TileState::Hover)), SIZE,
               SIZE);
}

void TileView::drawTile() {
    const TileState state = options_->tileState.value_or(TileState::Hover);
    const bool dimmed = state == TileState::Hover;
    // The order of the adds is the order of the layers: shadow, face, letter, then bonus mark on
    // top.
    if (options_->showShadow && sheets_->shadowImage) add<Image>(*sheets_->shadowImage);
    add<Image>(sheets_->faces, Tile::faceFrame(options_->color, state), SIZE, SIZE).alpha =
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

void TileView::SetState(TileState tileState) {
    options_->tileState = tileState;
    Refresh();
}

void TileView::SetType(TileKind type) {
    options_->type = type;
    Refresh();
}

void TileView::SetSiteState(SiteType siteState) {
    options_->siteState = siteState;
    Refresh();
}

// Makes the view a resting tile but leaves siteState alone, so a bonus set earlier is still drawn
// over it.
void TileView::SetTileData(std::string character, TileColor color) {
    options_->type = TileKind::Tile;
    options_->tileState = TileState::Rest;
    options_->character = std::move(character);
    options_->color = color;
    Refresh();
}

void TileView::SetOptions(TileOptionsRef options) {
    if (!options) {
        options = std::make_shared<TileOptions>();
        options->type = TileKind::Site;
        options->tileState = TileState::Rest;
        options->siteState = SiteType::Normal;
    }
    options_ = std::move(options);
    Refresh();
}

// The saved state lives in the sheets, one slot for all views of the same Tile. Call RestoreState
// on this view before another drag begins, since a second call here overwrites the slot; on the
// same view it would save the drag state itself.
void TileView::SetDragState(TileState tileState) {
    // An absent state is saved as what it draws like.
    sheets_->savedDragState = options_->tileState.value_or(TileState::Hover);
    options_->tileState = tileState;
    Refresh();
}

// The slot is not cleared, so calling this again sets the same state.
void TileView::RestoreState() {
    options_->tileState = sheets_->savedDragState;
    Refresh();
}

}  // namespace spectra::kit
