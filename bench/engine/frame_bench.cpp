// Frames of the software renderer on an off-screen surface at the tallest content area on a window of
// twice its size, and the headless start to the first frame. Off-screen, without a window system or
// a launch of the process, they are many times below a real window's figures: those are measured by
// bench/scripts/launch.sh (exec to first present) and bench/scripts/frames_cpu.sh.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/gallery/gallery.h"
#include "engine/harness.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"

namespace {

using namespace spectra::engine;

// Measures the engine through a harness: repeated frames of a crowded, unchanging screen, the same
// screen with one text changing, and a complete start up to the first rendered frame. The images
// are written once to a temporary folder that the benchmarks share, and main deletes it after the
// last one. The two frame benchmarks render once before timing and then compare the text render
// counter before and after the loop, which shows how much text work each frame repeats.
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The process id in the name keeps simultaneous runs apart. As a static, the folder is made on the
// first call only, and later calls return the same path.
std::string benchDir() {
    static const std::string dir = [] {
        const auto d =
            std::filesystem::temp_directory_path() / ("spectra-engine-bench-" + std::to_string(::getpid()));
        writeGalleryImages(d.string());
        // A full-screen background in both sizes, opaque as the theme backgrounds are.
        for (const int f : {1, 2}) {
            // Factor 1 gives 360 by 570 pixels and factor 2 gives 720 by 1140.
            SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 360 * f, 570 * f, 32, SDL_PIXELFORMAT_RGBA32);
            for (int y = 0; y < bg->h; ++y) {
                const SDL_Rect row{0, y, bg->w, 1};
                // Blue rises down the image from 60 to 159: in the small size the last row is 569,
                // and 569 * 100 / 570 is 99 in whole numbers. Alpha stays 255, which keeps the
                // image opaque.
                SDL_FillRect(bg, &row,
                             SDL_MapRGBA(bg->format, 20, 30, static_cast<Uint8>(60 + y * 100 / bg->h), 255));
            }
            IMG_SavePNG(bg, (d / (f == 1 ? "background.png" : "background@2x.png")).string().c_str());
            SDL_FreeSurface(bg);
        }
        return d.string();
    }();
    return dir;
}

// The window is exactly the content size times contentScale: 320 by 570 becomes 640 by 1140.
// Change these values together.
std::unique_ptr<Harness> makeApp() {
    AppConfig config;
    config.content = ContentSize{320, 570};
    config.windowWidth = 640;
    config.windowHeight = 1140;
    config.contentScale = 2;
    return Harness::create(config);
}

// What the play screen shows at most: a background image, 25 piles of five tiles drawn one by one (the worst
// case, without cached pictures), a column of 11 sites with letters, and their texts.
void buildBusyScreen(App& app) {
    const std::string dir = benchDir() + "/";
    Group& screen = app.overlay().add<Group>();
    auto& bg = screen.add<Image>(dir + "background.png", 360, 570);
    bg.setPosition(160, 285);
    auto sheet = std::make_shared<ImageSheet>(dir + "sheet.png", 32, 32);
    int images = 0;
    for (int stack = 0; stack < 25; ++stack)
        for (int k = 5; k >= 1; --k, ++images) {
            // k runs from 5 down to 1, so the tile with no offset is added last and the others sit
            // up to 4 units right and down of it. Stack 7 is column 2, row 1, which puts its last
            // tile at 166, 193.
            auto& tile = screen.add<Image>(dir + "tile.png", 32, 32);
            tile.setPosition(80 + static_cast<float>(stack % 5) * 43 + static_cast<float>(k - 1),
                             150 + static_cast<float>(stack / 5) * 43 + static_cast<float>(k - 1));
        }
    // The piles supply 125 images, so this loop adds 175 sheet frames to reach 300; the background
    // is not counted. The first one has images = 125, which selects frame 6 and position 32, 150.
    while (images < 300) {
        auto& frame = screen.add<Image>(sheet, 1 + images % 8, 32, 32);
        frame.setPosition(20 + static_cast<float>(images % 11) * 3,
                          100 + static_cast<float>(images % 40) * 10);
        ++images;
    }
    for (int i = 0; i < 30; ++i) {
        auto& t = screen.add<Text>("Score " + std::to_string(1000 * i), TextStyle{FONT, 19, WHITE, 100});
        t.setPosition(160, 20 + static_cast<float>(i) * 18);
    }
}

void BM_FrameOf300ImagesAnd30Texts(benchmark::State& state) {
    auto h = makeApp();
    buildBusyScreen(h->app());
    h->app().render();  // texts are rasterised once, here
    // Read after the warm-up frame, so the first drawing of the 30 texts is left out of the count
    // per frame.
    const auto before = Text::renderCount();
    for (auto _ : state) h->app().render();
    state.counters["textsRenderedPerFrame"] = benchmark::Counter(
        static_cast<double>(Text::renderCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameOf300ImagesAnd30Texts)->Unit(benchmark::kMillisecond);

void BM_FrameWithOneTextChanged(benchmark::State& state) {
    auto h = makeApp();
    buildBusyScreen(h->app());
    auto& clock = h->app().overlay().add<Text>("00:00:00", TextStyle{FONT, 19, WHITE});
    clock.setPosition(160, 540);
    h->app().render();
    const auto before = Text::renderCount();
    int second = 0;
    for (auto _ : state) {
        // Each string differs from the one before, also at the wrap from 59 to 0, so no frame can
        // reuse the previous text. Seconds are not padded: the first is "00:00:1".
        clock.setText("00:00:" + std::to_string(++second % 60));
        h->app().render();
    }
    state.counters["textsRenderedPerFrame"] = benchmark::Counter(
        static_cast<double>(Text::renderCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithOneTextChanged)->Unit(benchmark::kMillisecond);

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    const std::string dir = benchDir();
    for (auto _ : state) {
        AppConfig config;
        config.profile = "android-tall";
        config.windowWidth = 640;
        config.windowHeight = 1140;
        auto h = Harness::create(config);
        h->app().scenes().add("gallery", [&h, &dir] { return makeGalleryScene(h->app(), dir); });
        h->app().scenes().goTo("gallery");
        h->app().render();
        benchmark::DoNotOptimize(h->app().framesRendered());
    }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a video driver already set in the environment. This must run
    // before SDL's video starts, which is when the variable is read.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // Runs after all benchmarks, since they share the folder. The error code form keeps a failed
    // removal from throwing.
    std::filesystem::remove_all(benchDir(), ec);
    return 0;
}
