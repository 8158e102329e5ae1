// The word column: 11 drop sites, 32 units tall at a 35-unit pitch, redrawn from what the word
// shows; the current site (where the next letter goes) has the dark face.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "engine/display.h"
#include "kit/tile_view.h"

namespace spectra::scenes::gameplay {

class WordColumn {
  public:
    // Builds the sites from the site types into `group`.
    WordColumn(engine::Group& group, const kit::Tile& tile, const std::vector<SiteType>& dropSiteTypes);

    void setTopLeft(engine::Vec2 topLeft);

    // RefreshColumn: letters, placeholders and empty sites from the display entries.
    void refresh(const std::vector<DisplayEntry>& display);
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
};

}  // namespace spectra::scenes::gameplay
