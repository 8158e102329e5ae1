// spectra-tiles: the game. Reads the command line, finds the two stores and runs the game in a
// window, or headless on a virtual clock (with a script of moves and shots).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/core_dumps.h"
#include "app/data_lock.h"
#include "app/startup.h"
#include "core/file_access.h"
#include "core/resource_locations.h"
#include "engine/gallery/gallery.h"
#include "engine/harness.h"
#include "engine/platform/keyring_credential_store.h"
#include "engine/script.h"

namespace {

namespace fs = std::filesystem;
using spectra::app::CommandLine;

constexpr const char* PROGRAM = "spectra-tiles";
// Long enough for the whole intro and its fade to the next screen.
constexpr double HEADLESS_LAUNCH_MS = 8100;

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
    return code;
}

std::optional<fs::path> platformDataDir() {
    char* path = SDL_GetPrefPath("Spectra", "SpectraTiles");
    if (!path) return std::nullopt;
    fs::path dir(path);
    SDL_free(path);
    return dir;
}

std::vector<fs::path> resourceCandidates() {
    fs::path programDir;
    if (char* base = SDL_GetBasePath()) {
        programDir = base;
        SDL_free(base);
    }
    return spectra::defaultResourceCandidates(programDir);
}

// SDL falls back to a window-less driver when no display answers; that counts as none unless the
// player asked for that driver by name.
bool hasDisplay() {
#ifdef __linux__
    // Without a display server to name, probing would only add SDL's own complaints to the message.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

spectra::scenes::GameOptions gameOptions(const CommandLine& line, const fs::path& dataDir,
                                         const fs::path& resourceDir) {
    spectra::scenes::GameOptions options;
    options.documentRoot = dataDir;
    options.resourceRoot = resourceDir;
    options.serviceSite = line.serviceUrl;
    options.challenge = line.deal;
    auto log = std::make_unique<spectra::DebugLog>();
    options.core.credentials = spectra::engine::openCredentialStoreOnFirstUse(*log);
    options.core.log = std::move(log);
    return options;
}

int runHeadless(const CommandLine& line, spectra::engine::AppConfig config,
                spectra::scenes::GameOptions options) {
    std::string error;
    auto harness = spectra::engine::Harness::create(std::move(config), &error);
    if (!harness) return fail(1, "cannot start headless: " + error);
    spectra::app::Game game(harness->app(), std::move(options));
    if (line.script) {
        if (const auto problem = spectra::engine::runScriptFile(*harness, *line.script)) {
            return fail(1, *line.script + ": " + problem->describe());
        }
        // The script's end is the end of the run: the game is kept as a closed window keeps it, so
        // the next run's Continue finds it.
        spectra::engine::App& app = harness->app();
        if (!app.quitRequested()) {
            app.injectSystem(spectra::engine::SystemEventType::Exit);
            app.quit();
        }
        return 0;
    }
    harness->advance(HEADLESS_LAUNCH_MS);
    std::printf("%s: headless launch reached the screen \"%s\"\n", PROGRAM,
                harness->app().scenes().current().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    spectra::app::keepSecretsOutOfCoreDumps();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = spectra::app::parseCommandLine(arguments);
    if (const auto* error = std::get_if<spectra::app::CommandLineError>(&parsed))
        return fail(2, error->message);
    const auto& line = std::get<CommandLine>(parsed);
    if (line.help) {
        std::fputs(spectra::app::usageText().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("%s %s\n", PROGRAM, SPECTRA_VERSION);
        return 0;
    }

    const auto dataDir = spectra::app::chooseDataDir(
        line.dataDir, std::getenv(spectra::app::DATA_DIR_ENVIRONMENT), platformDataDir);
    if (!dataDir) {
        return fail(1, std::string("no folder for the game's data (") + SDL_GetError() +
                           "); give one with --data-dir");
    }
    if (!spectra::makePrivateDirectory(*dataDir))
        return fail(1, "cannot make the data folder " + dataDir->string());
    // Before any file of the folder is read or written: two copies on one folder would overwrite
    // each other's games. Held until the process ends.
    const spectra::app::DataFolderLock lock(*dataDir);
    if (lock.state() == spectra::app::DataFolderLock::State::HeldElsewhere)
        return fail(1, "the game is already open on " + dataDir->string());
    if (lock.state() != spectra::app::DataFolderLock::State::Held)
        return fail(1, "cannot lock the data folder " + dataDir->string());

    const auto candidates = resourceCandidates();
    const auto resourceDir = spectra::app::chooseResourceDir(
        line.resources, std::getenv(spectra::app::RESOURCE_DIR_ENVIRONMENT), candidates);
    if (!resourceDir) {
        std::string looked;
        for (const auto& dir : candidates) looked += (looked.empty() ? "" : ", ") + dir.string();
        return fail(1, "cannot find the game's assets (looked in " + looked +
                           "); give their folder with --resources");
    }
    if (!spectra::app::isResourceDir(*resourceDir)) {
        return fail(line.resources ? 2 : 1,
                    resourceDir->string() + " holds no game assets (no graphics/theme/themeList.json)");
    }

    spectra::engine::AppConfig config;
    config.profile = line.device;
    config.headless = line.headless;
    config.resourceRoot = resourceDir->string();
    config.windowPlaceFile = (*dataDir / "window.txt").string();

    if (!line.headless && !hasDisplay()) {
        return fail(1, "no display to open a window on; run with --headless to play without one");
    }
    // A headless run has no one to listen, and probing sound cards only fills the terminal.
    if (line.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (line.headless) return runHeadless(line, std::move(config), gameOptions(line, *dataDir, *resourceDir));

    std::string error;
    auto app = spectra::engine::App::create(config, &error);
    if (!app) return fail(1, "cannot open the game's window: " + error);
    if (line.gallery) return spectra::engine::runGallery(*app);
    spectra::app::Game game(*app, gameOptions(line, *dataDir, *resourceDir));
    // For bench/scripts/launch.sh: the wall-clock time of the first frame, then quit.
    spectra::engine::Subscription firstFrameReport;
    if (std::getenv("SPECTRA_BENCH_FIRST_FRAME")) {
        firstFrameReport = app->addFrameListener([a = app.get()](double) {
            if (a->framesPresented() == 0 || a->quitRequested()) return;
            // The moment of the present itself: what ran after it (the audio device opens then) is not
            // launch.
            std::printf("first frame %.3f\n", a->firstPresentWallMs());
            std::fflush(stdout);
            a->quit();
        });
    }
    return app->run();
}
