// Building, popping and dimming the stack pictures of the board.
#include "scenes/board_view.h"

namespace spectra::scenes {

namespace {

// Stack numbers start at 1, array indexes at 0. Zero would wrap round to a huge index, so numbers
// from callers go through validStack first.
std::size_t at(int stackNumber) {
    return static_cast<std::size_t>(stackNumber - 1);
}

bool validStack(int stackNumber) {
    return stackNumber >= 1 && stackNumber <= STACK_COUNT;
}

kit::TileOptionsRef siteOptions() {
    auto options = std::make_shared<kit::TileOptions>();
    options->type = kit::TileKind::Site;
    options->tileState = kit::TileState::Rest;
    options->siteState = SiteType::Normal;
    return options;
}

}  // namespace

BoardView::BoardView(engine::Group& group, const kit::Tile& tile) : group_(group), tile_(tile) {}

// Pure arithmetic, usable without a built board. Stack 7 is in column 1, row 1, so its centre is
// 18.5 + 43 = 61.5 both ways.
engine::Vec2 BoardView::slot(int stackNumber) {
    const int column = (stackNumber - 1) % 5;
    const int row = (stackNumber - 1) / 5;
    const float half = STACK_FRESH_SIZE / 2;
    return {half + static_cast<float>(column) * STACK_PITCH, half + static_cast<float>(row) * STACK_PITCH};
}

std::unique_ptr<engine::CachedPicture> BoardView::BuildStackPicture(int stackNumber,
                                                                    const TileStack& stack) const {
    // One unit more per tile leaves room for the offsets: five tiles give 37, which is
    // STACK_FRESH_SIZE, and an empty stack gives 32.
    const float size = SITE_SIZE + static_cast<float>(stack.size());
    auto picture = std::make_unique<engine::CachedPicture>(size, size);
    picture->tag = stackNumber;
    picture->name = "stack" + std::to_string(stackNumber);
    if (stack.empty()) {
        picture->content().insert(tile_.New(siteOptions()));
    } else {
        // Bottom tile first, so the top tile is drawn last and sits in the middle.
        for (std::size_t k = stack.size(); k-- > 0;) {
            auto options = std::make_shared<kit::TileOptions>();
            options->type = kit::TileKind::Tile;
            options->color = stack[k].color;
            options->character = std::string(1, stack[k].character);
            options->tileState = kit::TileState::Rest;
            auto view = tile_.New(options);
            view->index = stackNumber;
            // The offset is the depth below the top: the top tile stands at 0, the fifth at 4.
            // PopStackPicture keeps this rule.
            view->setPosition(static_cast<float>(k), static_cast<float>(k));
            picture->content().insert(std::move(view));
        }
    }
    picture->invalidate();
    return picture;
}

void BoardView::build(const std::vector<TileStack>& stacks) {
    // Without this the earlier pictures would stay in the group beneath the new ones.
    discard();
    for (int n = 1; n <= STACK_COUNT; ++n) {
        const TileStack empty;
        // A list shorter than STACK_COUNT is allowed: the stacks it lacks are shown as empty
        // sites, and entries beyond the count are ignored.
        const TileStack& stack = at(n) < stacks.size() ? stacks[at(n)] : empty;
        auto picture = BuildStackPicture(n, stack);
        const engine::Vec2 centre = slot(n);
        picture->setPosition(centre.x, centre.y);
        // The group owns the picture; the array only points to it.
        pictures_[at(n)] = &group_.insert(std::move(picture));
    }
    built_ = true;
}

void BoardView::discard() {
    // Clears the whole group, so it should hold nothing but the board. The pointers must be nulled
    // along with it, or they would dangle.
    group_.clear();
    pictures_.fill(nullptr);
    built_ = false;
}

void BoardView::setTopLeft(engine::Vec2 topLeft) {
    group_.setPosition(topLeft.x, topLeft.y);
}

void BoardView::PopStackPicture(int stackNumber) {
    engine::CachedPicture* picture = this->picture(stackNumber);
    // Covers a number out of range, a board not built and a stack already down to its site, so a
    // pop too many changes nothing.
    if (picture == nullptr || topTile(stackNumber) == nullptr) return;
    engine::Group& content = picture->content();
    // The last child is the top tile, because BuildStackPicture inserts from the bottom up.
    content.remove(content.child(content.numChildren() - 1));
    if (content.numChildren() == 0) {
        content.insert(tile_.New(siteOptions()));
    } else {
        for (std::size_t i = 0; i < content.numChildren(); ++i) {
            engine::DisplayObject& view = content.child(i);
            // The tile that stood at (1, 1) becomes the top one at (0, 0), and those beneath
            // follow by the same step.
            view.setPosition(view.x - 1, view.y - 1);
        }
    }
    // The picture is cached, so the changed content shows only after it is marked for redrawing.
    picture->invalidate();
}

void BoardView::setDimmed(int stackNumber, bool dimmed) {
    if (engine::CachedPicture* picture = this->picture(stackNumber))
        picture->alpha = dimmed ? DIMMED_ALPHA : 1;
}

engine::CachedPicture* BoardView::picture(int stackNumber) const {
    return validStack(stackNumber) ? pictures_[at(stackNumber)] : nullptr;
}

kit::TileView* BoardView::topTile(int stackNumber) const {
    engine::CachedPicture* picture = this->picture(stackNumber);
    if (picture == nullptr || picture->content().numChildren() == 0) return nullptr;
    auto* view =
        dynamic_cast<kit::TileView*>(&picture->content().child(picture->content().numChildren() - 1));
    // A site is also a TileView, so the cast alone cannot tell an empty stack from a tile.
    if (view == nullptr || view->options()->type == kit::TileKind::Site) return nullptr;
    return view;
}

engine::Bounds BoardView::extent() const {
    return built_ ? group_.contentBounds() : engine::Bounds{};
}

// Fresh pictures are 37 wide at a pitch of 43, so a point in the 6 units between two of them gives
// 0.
int BoardView::stackAt(engine::Vec2 point) const {
    for (int n = 1; n <= STACK_COUNT; ++n) {
        if (const engine::CachedPicture* picture = this->picture(n);
            picture && picture->contentBounds().contains(point)) {
            return n;
        }
    }
    return 0;
}

engine::Vec2 BoardView::stackCentre(int stackNumber) const {
    // slot is relative to the board group; the transform adds the group's own placement.
    return group_.contentTransform().apply(slot(stackNumber));
}

}  // namespace spectra::scenes
