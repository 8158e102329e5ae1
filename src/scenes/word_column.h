// The word column: 11 drop sites, 32 units tall at a 35-unit pitch, redrawn from what the word
// shows; the current site (where the next letter goes) has the dark face. The column keeps what it
// shows: the word as the rules last reported it, or during a drag the touch handler's preview.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "engine/display.h"
#include "kit/tile_view.h"
#include "scenes/board_metrics.h"

namespace spectra::scenes {

// What one drop site shows: a letter, or the placeholder where a dragged tile would go in.
struct DisplayEntry {
    TileColor color = TileColor::Red;  // meaningless on the placeholder
    char character = 0;                // 0 for the placeholder

    static DisplayEntry placeholder() { return {}; }
    static DisplayEntry of(const WordTile& tile) { return {tile.color, tile.character}; }
    bool isPlaceholder() const { return character == 0; }
    bool operator==(const DisplayEntry&) const = default;
};

class WordColumn {
  public:
    // Builds the sites from the site types into `group`.
    WordColumn(engine::Group& group, const kit::Tile& tile, const std::vector<SiteType>& dropSiteTypes);

    void setTopLeft(engine::Vec2 topLeft);

    // The word as it stands, one letter a site: `showWord` draws it at once, `displayWord` leaves
    // the drawing to the next `refresh`.
    void showWord(const std::vector<WordTile>& word);
    void displayWord(const std::vector<WordTile>& word);
    // The preview a drag edits; `refresh` draws it.
    std::vector<DisplayEntry>& display() { return display_; }
    const std::vector<DisplayEntry>& display() const { return display_; }
    // RefreshColumn: letters, placeholders and empty sites from the display entries.
    void refresh();
    // Every site empty again with the type of its drop site.
    void resetSites(const std::vector<SiteType>& dropSiteTypes);

    kit::TileView& site(int number) const { return *sites_[static_cast<std::size_t>(number - 1)]; }
    bool showsLetter(int number) const;
    // The column's whole box in content units (the 11 sites).
    engine::Bounds extent() const;
    engine::Vec2 topLeft() const { return {group_.x, group_.y}; }
    // The first site whose box, grown by margin on every side, holds the point; 0 for none.
    int siteAt(engine::Vec2 point, float margin) const;

  private:
    engine::Group& group_;
    std::array<kit::TileView*, SITE_COUNT> sites_{};
    std::vector<DisplayEntry> display_;
};

}  // namespace spectra::scenes
