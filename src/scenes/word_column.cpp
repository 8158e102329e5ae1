// The drop sites of the word column.
#include "scenes/word_column.h"

namespace spectra::scenes {

// Keeps a fixed column of tile views, numbered from 1, and changes what they show instead of
// making new ones. The group owns the views and sites_ only points at them, so they must stay in
// the group as long as the column is used. A word passes through display_: displayWord stores it,
// and the sites change only when refresh runs; showWord does both.
WordColumn::WordColumn(engine::Group& group, const kit::Tile& tile,
                       const std::vector<SiteType>& dropSiteTypes)
    : group_(group) {
    for (int i = 1; i <= SITE_COUNT; ++i) {
        auto options = std::make_shared<kit::TileOptions>();
        options->type = kit::TileKind::Site;
        options->siteState = static_cast<std::size_t>(i) <= dropSiteTypes.size()
                                 ? dropSiteTypes[static_cast<std::size_t>(i - 1)]
                                 : SiteType::Normal;
        options->tileState = i == 1 ? kit::TileState::Down : kit::TileState::Rest;
        auto view = tile.New(options);
        view->index = i;
        view->tag = i;
        view->name = "site" + std::to_string(i);
        view->setPosition(SITE_SIZE / 2, SITE_SIZE / 2 + static_cast<float>(i - 1) * SITE_PITCH);
        sites_[static_cast<std::size_t>(i - 1)] = &group_.insert(std::move(view));
    }
}

// Sites are laid out from the group's origin, so this puts the top left corner of site 1 at the
// given point.
void WordColumn::setTopLeft(engine::Vec2 topLeft) {
    group_.setPosition(topLeft.x, topLeft.y);
}

void WordColumn::showWord(const std::vector<WordTile>& word) {
    displayWord(word);
    refresh();
}

void WordColumn::displayWord(const std::vector<WordTile>& word) {
    display_.clear();
    for (const WordTile& tile : word) display_.push_back(DisplayEntry::of(tile));
}

void WordColumn::refresh() {
    const std::vector<DisplayEntry>& display = display_;
    // Marks whether the next free site has been found. After a word of three letters, site 4 is
    // Down and the later ones Rest; a full column has none. A placeholder does not count as that
    // site, and entries beyond SITE_COUNT are not shown.
    bool currentGiven = false;
    for (int i = 1; i <= SITE_COUNT; ++i) {
        kit::TileView& view = site(i);
        const auto k = static_cast<std::size_t>(i - 1);
        if (k < display.size()) {
            const DisplayEntry& entry = display[k];
            if (entry.isPlaceholder()) {
                view.options()->type = kit::TileKind::Site;
                view.SetState(kit::TileState::Down);
            } else {
                view.SetTileData(std::string(1, entry.character), entry.color);
            }
        } else {
            view.options()->type = kit::TileKind::Site;
            view.SetState(currentGiven ? kit::TileState::Rest : kit::TileState::Down);
            currentGiven = true;
        }
    }
}

// Leaves display_ alone, so a later refresh brings the stored word back unless displayWord
// replaces it first.
void WordColumn::resetSites(const std::vector<SiteType>& dropSiteTypes) {
    for (int i = 1; i <= SITE_COUNT; ++i) {
        kit::TileView& view = site(i);
        const auto k = static_cast<std::size_t>(i - 1);
        view.options()->type = kit::TileKind::Site;
        view.SetSiteState(k < dropSiteTypes.size() ? dropSiteTypes[k] : SiteType::Normal);
    }
}

bool WordColumn::showsLetter(int number) const {
    // The range is tested before the site is looked up, so the 0 that siteAt returns for a miss
    // gives false.
    return number >= 1 && number <= SITE_COUNT && site(number).options()->type != kit::TileKind::Site;
}

engine::Bounds WordColumn::extent() const {
    return group_.contentBounds();
}

int WordColumn::siteAt(engine::Vec2 point, float margin) const {
    for (int i = 1; i <= SITE_COUNT; ++i) {
        engine::Bounds box = site(i).contentBounds();
        // Widened boxes of neighbouring sites can overlap; the lower number then wins.
        box = {box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin};
        if (box.contains(point)) return i;
    }
    return 0;
}

}  // namespace spectra::scenes
