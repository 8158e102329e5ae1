// The tile view: a 32 by 32 letter tile (face, letter, bonus overlay, shadow) or an empty drop site,
// redrawn from scratch from its options record whenever a setter is called.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/constants.h"
#include "engine/display.h"
#include "engine/image.h"
#include "kit/theme_manager.h"

namespace spectra::kit {

// A letter tile, or the empty drop site a tile can be laid on.
enum class TileKind { Tile, Site };

// The face a view shows. A tile at rest, held down (its pressed face) or faded (Hover); a site light
// at rest, dark as the current site, or its hover face under a dragged tile.
enum class TileState { Rest, Down, Hover };

// Absent fields are as meaningful as given ones: an absent kind draws a tile, an absent tileState
// draws as Hover, an absent siteState adds no overlay.
struct TileOptions {
    std::optional<TileKind> type;
    std::optional<TileColor> color;        // absent draws purple
    std::optional<std::string> character;  // "A".."Z"
    std::optional<TileState> tileState;
    std::optional<SiteType> siteState;
    bool showShadow = false;
};

// The record is shared between the caller and the view: the view draws whatever the record holds
// at its next redraw, and every setter writes into it.
using TileOptionsRef = std::shared_ptr<TileOptions>;

// What every view made by one load of the module shares: the three sheets and the saved drag state.
struct TileSheets {
    std::shared_ptr<const engine::ImageSheet> letters;  // "spritesheet.text", 6 by 5 frames
    std::shared_ptr<const engine::ImageSheet> faces;    // "spritesheet.tile", 5 by 5 frames
    std::shared_ptr<const engine::ImageSheet> bonus;    // "spritesheet.special", 4 by 1 frames
    std::optional<std::string> shadowImage;             // "tile.shadow"
    TileState savedDragState = TileState::Rest;
};

class TileView : public engine::Group {
  public:
    static constexpr float SIZE = 32;
    static constexpr float DIMMED_ALPHA = 0.4f;

    void Refresh();
    void SetState(TileState tileState);
    void SetType(TileKind type);
    void SetSiteState(SiteType siteState);
    // Makes the view a tile at rest; siteState and showShadow stay, so a letter laid on a bonus
    // site shows that site's overlay.
    void SetTileData(std::string character, TileColor color);
    // The record itself becomes the view's record; null gives a fresh idle normal site.
    void SetOptions(TileOptionsRef options);
    // Saves this view's state in the state shared by all views, then takes the given one.
    void SetDragState(TileState tileState);
    // Takes the shared saved drag state: what the latest SetDragState of any view saved.
    void RestoreState();

    const TileOptionsRef& options() const { return options_; }

    // The caller's own field (the play screen keeps the site or stack number here).
    int index = 0;

  private:
    friend class Tile;
    TileView(std::shared_ptr<TileSheets> sheets, TileOptionsRef options);

    void drawSite();
    void drawTile();

    std::shared_ptr<TileSheets> sheets_;
    TileOptionsRef options_;
};

// The tile module. A theme change discards it; views made before keep their pictures.
class Tile {
  public:
    // Cuts the sheets from the theme's images (their paths are taken now).
    explicit Tile(const ThemeManager& theme);

    // Absent options give an idle normal site. Given options without a kind become a tile when they
    // have both colour and character, a site otherwise (written into the record).
    std::unique_ptr<TileView> New(TileOptionsRef options = nullptr) const;

    TileState savedDragState() const { return sheets_->savedDragState; }
    const TileSheets& sheets() const { return *sheets_; }

    // Face sheet frame for a site in a tile state, and for a tile's face (by colour and state).
    static int siteFrame(SiteType siteState, TileState tileState);
    static int faceFrame(std::optional<TileColor> color, TileState tileState);
    // Bonus sheet frame of a site type; 0 for a normal site.
    static int bonusFrame(SiteType siteState);

  private:
    std::shared_ptr<TileSheets> sheets_;
};

}  // namespace spectra::kit
