// Adding, moving and clearing the rain's tiles.
#include "scenes/menu/tile_rain.h"

#include <algorithm>
#include <string>

#include "core/constants.h"
#include "kit/tile_view.h"

namespace spectra::scenes {

// Keeps a bounded shower of random letter tiles falling through the layer. A repeating timer calls
// addTile while there is room in tiles_, and the end of a tile's tween drops its entry and removes
// the tile, which makes room for another. The timer and tween callbacks hold this object, so the
// destructor goes through stop.
TileRain::TileRain(GameContext& context, engine::Group& layer, std::uint32_t seed)
    : context_(context), layer_(layer), random_(seed) {}

TileRain::~TileRain() {
    stop();
}

void TileRain::start() {
    if (timer_) return;
    timer_ = context_.timers().start(
        PERIOD_MS,
        [this](const engine::TimerEvent&) {
            if (tiles_.size() < MAX_TILES) addTile();
        },
        engine::Timers::FOREVER);
}

void TileRain::stop() {
    // The timer goes first, so no tile is added while the list is being cleared.
    timer_.reset();
    for (auto& falling : tiles_) {
        context_.tweens().cancel(falling.tween);
        if (auto* tile = falling.tile.get()) tile->removeSelf();
    }
    tiles_.clear();
}

void TileRain::addTile() {
    auto options = std::make_shared<kit::TileOptions>();
    options->type = kit::TileKind::Tile;
    options->color = TILE_COLORS[static_cast<std::size_t>(random_.whole(5) - 1)];
    options->character = std::string(1, static_cast<char>('A' + random_.whole(26) - 1));
    options->siteState = SiteType::Normal;
    options->tileState = kit::TileState::Rest;
    auto& tile = layer_.insert(context_.tile().New(options));
    tile.alpha = 1;
    // Whole numbers are drawn from 1, so 1 to 281 less 141 gives -140 to 140; the tilt is shifted
    // the same way.
    tile.x = static_cast<float>(random_.whole(2 * START_SPREAD + 1) - START_SPREAD - 1);
    tile.y = -START_ABOVE_CENTER;
    tile.rotation = static_cast<float>(random_.whole(2 * MAX_TILT + 1) - MAX_TILT - 1);

    engine::TweenOptions fall;
    // A draw of 0.5 gives 4500 ms.
    fall.time = MIN_FALL_MS + random_.real() * EXTRA_FALL_MS;
    fall.onComplete = [this](engine::DisplayObject& arrived) {
        const auto gone = std::remove_if(tiles_.begin(), tiles_.end(), [&](const Falling& falling) {
            return falling.tile.get() == &arrived;
        });
        tiles_.erase(gone, tiles_.end());
        arrived.removeSelf();
    };
    const auto tween = context_.tweens().to(tile, {.y = END_BELOW_CENTER}, fall);
    tiles_.push_back({tile.ref(), tween});
}

}  // namespace spectra::scenes
