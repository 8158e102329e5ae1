// Heap in use while the high-score screen shows an online list and after it has gone, for a reply of
// 100 rows and one of 20,000 (a broken or hostile service, some 900 KB). The figures are counters:
// shown_MB and after_MB are the heap above what the menu alone holds. Content 320 by 570.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/harness.h"
#include "scenes/game_context.h"
#include "scenes/highscores/highscores_scene.h"
#include "scenes/menu/menu.h"
#include "scenes/scene_registry.h"

namespace {

using namespace spectra;

// Measures how much heap an online list adds while shown and how much stays after leaving it. A
// local HTTP server on its own thread returns a prepared reply, while the game's screens run in a
// harness in the same process. After the menu has settled, a base reading is taken; each pass then
// opens the list, reads the heap, returns to the menu and reads it again. The server's stored
// reply exists before the base reading, so it is subtracted from both figures.
double heapInUseMB() {
    malloc_trim(0);
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Scores fall by one per row, so the rows are already in descending order: row 1 has 999999 and
// row 20000 has 980000.
std::string topListBody(int rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (int i = 1; i <= rows; ++i) ranks.push_back({{"Name", "P" + std::to_string(i)}, {"PlayTime", 1000}, {"Score", 1000000 - i}});
    return nlohmann::json{{"Category", 3}, {"Ranks", ranks}}.dump();
}

// The real screens around a harness, with a top-100 service on loopback answering every list alike.
struct ListApp {
    std::filesystem::path dir;
    httplib::Server server;
    std::thread serving;
    std::unique_ptr<engine::Harness> harness;
    std::unique_ptr<scenes::GameContext> context;

    explicit ListApp(int rows) {
        const std::string body = topListBody(rows);
        server.Get("/services/leaderboard/gettop100",
                   [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
        // Binding before the thread starts makes the port known here, where the service address
        // below needs it. The handler is registered first, so no request can arrive without it.
        const int port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
        dir = std::filesystem::temp_directory_path() / ("spectra-highscores-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::AppConfig config;
        config.content = engine::ContentSize{320, 570};
        config.windowWidth = 320;
        config.windowHeight = 570;
        config.resourceRoot = SPECTRA_SOURCE_ASSETS;
        harness = engine::Harness::create(config);
        scenes::GameOptions options;
        options.documentRoot = dir;
        options.resourceRoot = SPECTRA_SOURCE_ASSETS;
        options.serviceSite = "http://127.0.0.1:" + std::to_string(port);
        context = std::make_unique<scenes::GameContext>(harness->app(), std::move(options));
        // Stored before the high-score screen is first opened.
        context->settings().SetHighScoreTabIndex(4);
        scenes::registerScenes(*context);
        context->navigator().goTo<scenes::MenuScene>();
        settle();
    }
    // The context goes before the harness whose app it was built on. stop() must precede join(),
    // because it ends the listening call the thread is in; destroying a thread that is still
    // joinable would end the program.
    ~ListApp() {
        context.reset();
        harness.reset();
        server.stop();
        serving.join();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The same 40 frames and one render come before the base reading and before each later menu
    // reading, so the heap is compared at the same stage.
    void settle() {
        for (int i = 0; i < 40; ++i) harness->frame();
        harness->render();
    }
    // Waits for the reply and the first row by alternating a short HTTP wait with one frame, for
    // at most 2000 rounds. The final lookup tells a shown list from a wait that ran out.
    bool showList() {
        context->navigator().goTo<scenes::highscores::HighscoresScene>();
        for (int i = 0; i < 2000 && harness->findByName("highscores.row.1") == nullptr; ++i) {
            context->http().wait(std::chrono::milliseconds(2));
            harness->frame();
        }
        harness->render();
        return harness->findByName("highscores.row.1") != nullptr;
    }
    void leave() {
        context->navigator().goTo<scenes::MenuScene>();
        settle();
    }
};

void BM_OnlineListMemory(benchmark::State& state) {
    ListApp app(static_cast<int>(state.range(0)));
    // Taken once, not per pass, so memory that builds up from pass to pass shows in after_MB. The
    // counters report the last pass.
    const double base = heapInUseMB();
    double shown = 0, after = 0;
    for (auto _ : state) {
        if (!app.showList()) {
            state.SkipWithError("no list shown");
            return;
        }
        shown = heapInUseMB() - base;
        app.leave();
        after = heapInUseMB() - base;
    }
    state.counters["shown_MB"] = shown;
    state.counters["after_MB"] = after;
}
// The pass count is fixed at three because build-up depends on it; a count chosen by the library
// could differ between runs.
BENCHMARK(BM_OnlineListMemory)->Arg(100)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
