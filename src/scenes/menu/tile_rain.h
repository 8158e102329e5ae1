// The menu's rain of letter tiles: one more every 450 ms while fewer than 20 fall, each straight
// down at an even speed and gone when it arrives.
#pragma once

#include <optional>
#include <vector>

#include "core/random_source.h"
#include "engine/display.h"
#include "engine/timers.h"
#include "engine/tweens.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

class TileRain {
  public:
    static constexpr double PERIOD_MS = 450;
    static constexpr std::size_t MAX_TILES = 20;
    static constexpr int START_SPREAD = 140;  // either side of the centre
    static constexpr float START_ABOVE_CENTER = 240;
    static constexpr float END_BELOW_CENTER = 580;
    static constexpr int MAX_TILT = 30;
    static constexpr float TILE_REACH = 23;  // half the diagonal of a tilted tile
    static constexpr double MIN_FALL_MS = 3000;
    static constexpr double EXTRA_FALL_MS = 3000;

    // Tiles fall inside layer, whose origin is the centre of the content area. The decoration has a
    // random stream of its own so it never moves the deal's.
    TileRain(GameContext& context, engine::Group& layer, std::uint32_t seed);
    ~TileRain();
    TileRain(const TileRain&) = delete;
    TileRain& operator=(const TileRain&) = delete;

    void start();
    // Cancels every movement, removes every tile and stops the timer.
    void stop();
    bool isRunning() const { return static_cast<bool>(timer_); }
    std::size_t falling() const { return tiles_.size(); }

  private:
    struct Falling {
        engine::ObjectRef tile;
        engine::TweenId tween = 0;
    };
    void addTile();

    GameContext& context_;
    engine::Group& layer_;
    MersenneRandom random_;
    engine::Subscription timer_;
    std::vector<Falling> tiles_;
};

}  // namespace spectra::scenes
