// The menu's tile rain on a headless app: never more than 20 tiles, each a random tile starting
// where and tilted as the rain allows and falling for 3 to 6 seconds, and nothing left after stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/constants.h"
#include "engine/harness.h"
#include "kit/tile_view.h"
#include "scenes/game_context.h"
#include "scenes/menu/tile_rain.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace spectra::scenes {
namespace {

// Builds a headless app with an offline game and a fresh group centred on the screen, then drives
// TileRain through its timer and frames. The tests look at the rain from outside, through the
// children of that group, and check them against the rain's own falling count. The three tests
// cover the cap and the stop, the look and lifetime of each new tile, and the evenness of the
// fall.
class MenuRain : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::AppConfig config;
        config.profile = "iphone";
        config.resourceRoot = spectra::test::ASSETS;
        harness_ = spectra::test::headlessApp(config);
        context_ = std::make_unique<GameContext>(harness_->app(), spectra::test::offlineGame(dir_.path()));
        layer_ = &harness_->app().sceneLayer().add<engine::Group>();
        layer_->setPosition(context_->centerX(), context_->centerY());
        rain_ = std::make_unique<TileRain>(*context_, *layer_, 1234u);
    }
    void TearDown() override {
        // Taken down in the reverse of the order they were built: the rain was given the context
        // and the layer by reference, and the context was given the app that the harness holds.
        rain_.reset();
        context_.reset();
        harness_.reset();
    }

    spectra::test::TempDir dir_;
    std::unique_ptr<engine::Harness> harness_;
    std::unique_ptr<GameContext> context_;
    // Not owned here: the group was added to the app's scene layer, so the pointer is good only
    // while harness_ lives.
    engine::Group* layer_ = nullptr;
    std::unique_ptr<TileRain> rain_;
};

TEST_F(MenuRain, NeverMoreThanTwentyTilesFall) {
    rain_->start();
    // A hundred periods at once, with no tile moving meanwhile: only the cap holds the count down.
    auto& app = harness_->app();
    app.timers().update(app.now() + 100 * TileRain::PERIOD_MS);
    EXPECT_EQ(rain_->falling(), 20u);
    EXPECT_EQ(layer_->numChildren(), 20u);
    // At 60 frames a second this is 10 s, longer than the slowest fall of 6 s, so tiles reach
    // their end inside the loop and the group must lose them in step with falling().
    for (int frame = 0; frame < 600; ++frame) {
        harness_->frame();
        ASSERT_LE(layer_->numChildren(), 20u) << frame;
        ASSERT_EQ(layer_->numChildren(), rain_->falling()) << frame;
    }
    rain_->stop();
    harness_->frame();
    EXPECT_FALSE(rain_->isRunning());
    EXPECT_EQ(rain_->falling(), 0u);
    EXPECT_EQ(layer_->numChildren(), 0u);
    // Two idle seconds would show a tile if the timer still fired after stop.
    harness_->advance(2000);
    EXPECT_EQ(layer_->numChildren(), 0u) << "the timer went with it";
}

TEST_F(MenuRain, EachTileIsARandomTileFallingStraightDownAtAnEvenSpeed) {
    rain_->start();
    struct Seen {
        engine::ObjectRef tile;  // turns null once the tile is gone, so a new tile at its address is new
        double born = 0;
        float x = 0;
        // Stays -1 while the tile is still falling; otherwise the app time of the first frame that
        // found it missing.
        double gone = -1;
    };
    std::vector<Seen> seen;
    std::set<std::string> colours, letters;
    float minX = 1e9f, maxX = -1e9f;
    auto& app = harness_->app();
    for (int frame = 0; frame < 2400; ++frame) {  // 40 s
        // Runs before the scan for new tiles, so an end is noted at most one frame late; the
        // lifetime check below allows for that frame.
        for (auto& record : seen) {
            if (record.gone < 0 && !record.tile) record.gone = app.now();
        }
        for (std::size_t i = 0; i < layer_->numChildren(); ++i) {
            auto* tile = dynamic_cast<kit::TileView*>(&layer_->child(i));
            ASSERT_NE(tile, nullptr);
            const auto known =
                std::find_if(seen.begin(), seen.end(), [&](const Seen& r) { return r.tile.get() == tile; });
            if (known != seen.end()) {
                ASSERT_EQ(tile->x, known->x) << "straight down";
                continue;
            }
            seen.push_back({tile->ref(), app.now(), tile->x, -1});
            // Even the slowest tile moves about 2.3 units a frame (820 / 6000 * 16.7), so 0.01
            // holds only if a tile is seen before its first move.
            ASSERT_NEAR(tile->y, -240, 0.01);
            ASSERT_EQ(tile->x, std::round(tile->x));
            ASSERT_GE(tile->x, -140);
            ASSERT_LE(tile->x, 140);
            ASSERT_EQ(tile->rotation, std::round(tile->rotation));
            ASSERT_GE(tile->rotation, -30);
            ASSERT_LE(tile->rotation, 30);
            ASSERT_EQ(tile->alpha, 1);
            const auto& options = *tile->options();
            ASSERT_EQ(options.type, kit::TileKind::Tile);
            // The colour and the letter are dereferenced further down, so both must be proved
            // present first.
            ASSERT_TRUE(options.color.has_value());
            ASSERT_EQ(options.character.value_or("").size(), 1u);
            ASSERT_TRUE(options.character->front() >= 'A' && options.character->front() <= 'Z');
            ASSERT_EQ(options.siteState, SiteType::Normal);
            ASSERT_EQ(options.tileState, kit::TileState::Rest);
            colours.insert(std::string(colorName(*options.color)));
            letters.insert(*options.character);
            minX = std::min(minX, tile->x);
            maxX = std::max(maxX, tile->x);
        }
        harness_->frame();
    }
    int finished = 0;
    for (const auto& record : seen) {
        // Tiles still in the air when the 40 s end have no lifetime to check.
        if (record.gone < 0) continue;
        ++finished;
        const double life = record.gone - record.born;
        EXPECT_GE(life, 3000 - engine::Harness::FRAME_MS);
        EXPECT_LE(life, 6000 + engine::Harness::FRAME_MS);
    }
    // Keeps the lifetime checks from passing on a handful of tiles, or on none.
    EXPECT_GT(finished, 60);
    EXPECT_EQ(colours.size(), 5u);
    EXPECT_GT(letters.size(), 20u);
    // Starts must reach past the middle of both halves of the -140 to 140 range, so a rain bunched
    // at the centre or on one side fails.
    EXPECT_LT(minX, -70);
    EXPECT_GT(maxX, 70);
}

TEST_F(MenuRain, ATileCoversTheDistanceAtAnEvenSpeed) {
    rain_->start();
    harness_->advance(TileRain::PERIOD_MS + 1);
    ASSERT_EQ(layer_->numChildren(), 1u);
    auto& tile = layer_->child(0);
    // Three equal steps cover equal distances.
    std::vector<float> ys;
    // Each position is read before the advance, giving four samples and three gaps. The whole loop
    // takes 2000 ms, less than the shortest fall of 3000 ms, so the reference to the tile stays
    // good.
    for (int step = 0; step < 4; ++step) {
        ys.push_back(tile.y);
        harness_->advance(500);
    }
    const float first = ys[1] - ys[0];
    // A fall is 820 units in 3 to 6 s, so 500 ms cover between 68.3 and 136.7 units; one unit of
    // slack is left on either side.
    EXPECT_GT(first, 820.0f / 6000 * 500 - 1);
    EXPECT_LT(first, 820.0f / 3000 * 500 + 1);
    EXPECT_NEAR(ys[2] - ys[1], first, 0.05);
    EXPECT_NEAR(ys[3] - ys[2], first, 0.05);
}

}  // namespace
}  // namespace spectra::scenes
