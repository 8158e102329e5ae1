// A real window for a check by hand under X (see window_check.sh): shows the gallery in a window of
// the size given, prints every touch in content units, saves screenshots and quits after a while.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app.h"
#include "engine/gallery/gallery.h"

using namespace spectra::engine;

// Runs the gallery in an app window until a quit is asked for or SECONDS have passed, for someone
// to watch and touch. The listener prints touches that begin, end or are cancelled, while the loop
// steps the app and saves SHOT.png once ten frames are rendered. A second picture with "-last" in
// its name is taken after the loop. The exit code is 2 for missing arguments, 1 if the app cannot
// be created and otherwise 0, even when a screenshot fails.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT SHOT.png SECONDS\n", argv[0]);
        return 2;
    }
    AppConfig config;
    config.title = "Spectra engine check";
    config.windowWidth = std::atoi(argv[1]);
    config.windowHeight = std::atoi(argv[2]);
    const std::string shot = argv[3];
    const double seconds = std::atof(argv[4]);
    std::string error;
    // Taken before the app is created, so the first-frame time includes the start-up.
    const Uint64 start = SDL_GetPerformanceCounter();
    auto app = App::create(config, &error);
    if (!app) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string dir = "/tmp/spectra-window-check";
    writeGalleryImages(dir);
    app->scenes().add("gallery", [&app, &dir] { return makeGalleryScene(*app, dir); });
    app->scenes().goTo("gallery");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(app->renderer(), &info);
    const Letterbox box = app->letterbox();
    std::printf("renderer %s; content %dx%d; scale %.4f; offset %.2f %.2f\n", info.name, app->content().width,
                app->content().height, box.scale, box.offsetX, box.offsetY);
    const Subscription listening = app->addTouchListener([](const TouchEvent& e) {
        // Indexed by the value of the phase, so the names must stay in the order of TouchPhase.
        static const char* phases[] = {"began", "moved", "ended", "cancelled"};
        if (e.phase != TouchPhase::Moved)
            std::printf("touch %s %.2f %.2f\n", phases[static_cast<int>(e.phase)], static_cast<double>(e.x),
                        static_cast<double>(e.y));
        std::fflush(stdout);
        return true;
    });
    bool saved = false;
    while (!app->quitRequested()) {
        app->step();
        if (app->framesRendered() == 1)
            std::printf("first frame after %.1f ms\n",
                        static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                            static_cast<double>(SDL_GetPerformanceFrequency()));
        if (!saved && app->framesRendered() == 10) {
            saved = app->saveScreenshot(shot, &error);
            std::printf(saved ? "saved %s\n" : "no screenshot: %s\n", saved ? shot.c_str() : error.c_str());
        }
        // Output to a pipe or file is buffered in blocks; flushing shows it while the window is
        // still open.
        std::fflush(stdout);
        if (app->now() > seconds * 1000) app->quit();
    }
    // The last frame too, to see the letterbox after the window was resized.
    const std::string last = shot.substr(0, shot.size() - 4) + "-last.png";
    if (app->saveScreenshot(last, &error)) std::printf("saved %s\n", last.c_str());
    return 0;
}
