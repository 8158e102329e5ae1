// Frames of the play screen through SDL's software renderer while the player drags: a board tile
// carried over the column (the column opens and closes its gap), a letter dragged within the
// word (the column copy is redrawn), and a still frame for comparison. Content 320 by 570. Frames go to an
// off-screen surface, drawn again only where they changed, as SDL's software renderer draws a window;
// a real window's share of a core during a drag is bench/scripts/frames_cpu.sh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/harness.h"
#include "scenes/game_context.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/scene_registry.h"

namespace {

using namespace spectra;
using engine::Vec2;

constexpr float CX = 160;
constexpr float CY = 285;

Vec2 stackPoint(int stack) {
    const int column = (stack - 1) % 5, row = (stack - 1) / 5;
    return {CX - 76 + 18.5f + 43.0f * static_cast<float>(column),
            CY - 74 + 18.5f + 43.0f * static_cast<float>(row)};
}

Vec2 sitePoint(int site) {
    return {CX - 138 + 16, CY - 163 + 16 + 35.0f * static_cast<float>(site - 1)};
}

// A new game dealt on a fixed calendar clock, four letters in the word, hand "left".
struct PlayApp {
    std::filesystem::path dir;
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<scenes::GameContext> context;

    explicit PlayApp(float scale) {
        dir =
            std::filesystem::temp_directory_path() / ("spectra-gameplay-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::AppConfig config;
        config.content = engine::ContentSize{320, 570};
        config.windowWidth = static_cast<int>(320 * scale);
        config.windowHeight = static_cast<int>(570 * scale);
        config.contentScale = scale;
        config.resourceRoot = SPECTRA_SOURCE_ASSETS;
        harness = engine::Harness::create(config);
        scenes::GameOptions options;
        options.documentRoot = dir;
        options.resourceRoot = SPECTRA_SOURCE_ASSETS;
        options.serviceSite = "";
        options.core.clock = std::make_unique<ManualClock>(1718100000);
        context = std::make_unique<scenes::GameContext>(harness->app(), std::move(options));
        context->settings().ToggleHandPosition("left");
        scenes::registerScenes(*context);
        context->navigator().goTo<scenes::gameplay::GameplayScene>({}, {.isNewGame = true});
        harness->frame();
        for (int stack : {1, 2, 3, 4}) harness->tap(stackPoint(stack).x, stackPoint(stack).y);
        harness->render();
    }
    scenes::gameplay::TouchHandler::State touchState() {
        auto* scene = dynamic_cast<scenes::gameplay::GameplayScene*>(
            context->scenes().find(scenes::gameplay::GameplayScene::NAME));
        return scene->touchHandler().state();
    }
    ~PlayApp() {
        context.reset();
        harness.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_StillFrame(benchmark::State& state) {
    PlayApp play(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        play.harness->frame();
        play.harness->app().render();
    }
}
BENCHMARK(BM_StillFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The finger moves between site 2 (inside the word: a gap opens) and site 8 (past it) every frame,
// the worst case: the column is redrawn in every frame.
void BM_BoardDragFrame(benchmark::State& state) {
    PlayApp play(static_cast<float>(state.range(0)));
    engine::Harness& h = *play.harness;
    const Vec2 start = stackPoint(13);
    h.touchDown(start.x, start.y);
    h.frame();
    h.touchMove(start.x + 20, start.y);
    bool inside = false;
    for (auto _ : state) {
        const Vec2 p = sitePoint(inside ? 2 : 8);
        inside = !inside;
        h.touchMove(p.x + 3, p.y);
        h.frame();
        h.app().render();
    }
    if (play.touchState() != scenes::gameplay::TouchHandler::State::BoardDrag)
        state.SkipWithError("no board drag");
    h.touchCancel(start.x, start.y);
}
BENCHMARK(BM_BoardDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A letter dragged between sites 1 and 4: the column and the column copy are redrawn every frame.
void BM_ColumnDragFrame(benchmark::State& state) {
    PlayApp play(static_cast<float>(state.range(0)));
    engine::Harness& h = *play.harness;
    const Vec2 start = sitePoint(1);
    h.touchDown(start.x, start.y);
    h.frame();
    bool down = false;
    for (auto _ : state) {
        const Vec2 p = sitePoint(down ? 1 : 4);
        down = !down;
        h.touchMove(p.x, p.y);
        h.frame();
        h.app().render();
    }
    if (play.touchState() != scenes::gameplay::TouchHandler::State::ColumnDrag)
        state.SkipWithError("no column drag");
    h.touchCancel(start.x, start.y);
}
BENCHMARK(BM_ColumnDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
