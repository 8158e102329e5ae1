// spectra-tiles in a browser page: the same game, driven by the browser's frames. The page decides the
// canvas's shape (a phone's, fitted to the window) before the game starts; the saved games live in the
// browser; the leaderboard is the site the page came from; secrets stay in memory.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/startup.h"
#include "engine/app.h"
#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/platform/web_storage.h"
#include "scenes/menu/menu.h"
#ifdef SPECTRA_WEB_PROBE
#include "app/web/web_probe.h"
#endif

namespace {

constexpr const char* DOCUMENT_FOLDER = "/documents";
constexpr const char* RESOURCE_FOLDER = "/assets";
constexpr const char* SYSTEM_FONT = "/fonts/DejaVuSans.ttf";
// Image variants beyond @2x are not shipped to the browser.
constexpr float MAX_CONTENT_SCALE = 2.9f;

// clang-format off
EM_JS(double, canvasCssWidth, (), { return Module.canvas ? Module.canvas.getBoundingClientRect().width : 0; });
EM_JS(double, canvasCssHeight, (), { return Module.canvas ? Module.canvas.getBoundingClientRect().height : 0; });
EM_JS(double, pixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(char*, pageOrigin, (), {
    const origin = location.protocol.startsWith("http") ? location.origin : "";
    const size = lengthBytesUTF8(origin) + 1;
    const text = _malloc(size);
    stringToUTF8(origin, text, size);
    return text;
});
// A challenge link (/play/?deal=CODE): read once, and taken off the address so that a reload (a
// new version, or the player's) does not offer the same deal again.
EM_JS(char*, pageDealCode, (), {
    const params = new URLSearchParams(location.search);
    const code = params.get("deal") || "";
    if (code && window.history && history.replaceState) {
        params.delete("deal");
        const rest = params.toString();
        history.replaceState(history.state, "", location.pathname + (rest ? "?" + rest : "") + location.hash);
    }
    const size = lengthBytesUTF8(code) + 1;
    const text = _malloc(size);
    stringToUTF8(code, text, size);
    return text;
});
EM_JS(void, pageStarted, (), { if (Module.spectraStarted) Module.spectraStarted(); });
EM_JS(void, pageFailed, (const char* message), {
    if (Module.spectraFailed) Module.spectraFailed(UTF8ToString(message));
});
// clang-format on

struct Page {
    std::unique_ptr<spectra::engine::App> app;
    std::unique_ptr<spectra::app::Game> game;
    bool failed = false;
};

Page& page() {
    static Page p;
    return p;
}

std::string siteOfPage() {
    char* origin = pageOrigin();
    std::string site = origin ? origin : "";
    std::free(origin);
    return site;
}

// A hidden tab gets no frames, so the game hears of it at once, as a phone app hears it is sent to the
// background (and saves); the page going away counts as the window closing.
int watchPage(void* user, SDL_Event* event) {
    auto& app = *static_cast<spectra::engine::App*>(user);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_HIDDEN)
        app.injectSystem(spectra::engine::SystemEventType::Suspend);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SHOWN)
        app.injectSystem(spectra::engine::SystemEventType::Resume);
    if (event->type == SDL_APP_TERMINATING) app.injectSystem(spectra::engine::SystemEventType::Exit);
    return 1;
}

bool start(Page& p) {
    const double cssWidth = canvasCssWidth(), cssHeight = canvasCssHeight();
    if (cssWidth < 1 || cssHeight < 1) return false;  // the page has not laid the canvas out yet
    spectra::engine::AppConfig config;
    config.profile = "browser";
    config.windowWidth = static_cast<int>(cssWidth);
    config.windowHeight = static_cast<int>(cssHeight);
    config.resourceRoot = RESOURCE_FOLDER;
    config.defaultFont = SYSTEM_FONT;
    // The screen's real pixels pick the image variants, as on a phone.
    const auto facts = spectra::engine::deviceProfile(config.profile, config.windowWidth, config.windowHeight);
    const auto content = spectra::engine::chooseContentArea(facts ? facts->model : "", config.windowWidth,
                                                            config.windowHeight);
    const double scale = std::min(cssWidth / content.width, cssHeight / content.height) * pixelRatio();
    config.contentScale = std::min(static_cast<float>(scale), MAX_CONTENT_SCALE);

    std::string error;
    p.app = spectra::engine::App::create(config, &error);
    if (!p.app) {
        p.failed = true;
        pageFailed(("The game could not start: " + error).c_str());
        return false;
    }
    spectra::scenes::GameOptions options;
    options.documentRoot = DOCUMENT_FOLDER;
    options.resourceRoot = RESOURCE_FOLDER;
    options.serviceSite = siteOfPage();
    char* deal = pageDealCode();
    // Checked by the menu, which says what is wrong with a code that is none.
    if (deal && *deal) options.challenge = std::string(deal);
    std::free(deal);
    p.game = std::make_unique<spectra::app::Game>(*p.app, std::move(options));
    SDL_AddEventWatch(watchPage, p.app.get());
#ifdef SPECTRA_WEB_PROBE
    spectra::app::web::installProbe(*p.app, p.game->context());
#endif
    pageStarted();
    return true;
}

void frame() {
    Page& p = page();
    if (p.failed) return;
    if (!p.game) {
        if (spectra::engine::web::documentStoreReady()) start(p);
        return;
    }
    p.app->step();
}

}  // namespace

// For the page: a save before the game goes to another tab, the browser's Back as the back key,
// whether the menu shows (where a new version may take over without losing anything), and the
// network coming back.
extern "C" {
EMSCRIPTEN_KEEPALIVE void spectraSaveNow() {
    if (page().app) page().app->injectSystem(spectra::engine::SystemEventType::Suspend);
}

// 1 when the game took the back key; on the menu (or before the game runs) it is the page's to leave.
EMSCRIPTEN_KEEPALIVE int spectraBack() {
    Page& p = page();
    if (!p.game || p.game->context().scenes().current() == spectra::scenes::MenuScene::NAME) return 0;
    p.app->injectKey("back", spectra::engine::KeyPhase::Down);
    p.app->injectKey("back", spectra::engine::KeyPhase::Up);
    return 1;
}

// The browser is online again: games kept for the service go now rather than after their wait.
EMSCRIPTEN_KEEPALIVE void spectraOnline() {
    if (page().game) page().game->context().scoreManager().retryNow();
}

EMSCRIPTEN_KEEPALIVE int spectraOnMenu() {
    Page& p = page();
    return p.game && p.game->context().scenes().current() == spectra::scenes::MenuScene::NAME &&
           !p.game->context().scenes().isTransitioning();
}
}

int main() {
    spectra::engine::web::openDocumentStore(DOCUMENT_FOLDER);
    // Frames come from the browser (requestAnimationFrame); main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
