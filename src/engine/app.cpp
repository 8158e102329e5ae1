// The app loop on SDL2: window or off-screen surface, letterbox, input delivery, frames.
#include "engine/app.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "core/file_access.h"
#include "engine/render.h"

namespace spectra::engine {

namespace {

// A tap is a touch released within this distance of where it began, and within this time.
constexpr float TAP_SLOP = 10;
constexpr double TAP_MAX_MS = 1000;
// Taps count up while each follows the last this quickly and this close.
constexpr double MULTI_TAP_MS = 400;
constexpr float MULTI_TAP_SLOP = 20;
constexpr int DESKTOP_WIDTH = 480;
constexpr int DESKTOP_HEIGHT = 854;
// Serves twice: as the fixed step of the virtual clock in a headless run, and as the pace of a
// window that vertical sync does not hold back.
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr float WHEEL_NOTCH = 48;  // content units
// A window opens over this share of the desktop's usable height (or width, whichever binds first).
constexpr double WINDOW_SHARE = 0.9;
// A saved place smaller than this in either direction is refused, and half of it is how much must
// still be visible on a display.
constexpr int MIN_WINDOW = 100;  // pixels
// A minimised window shows nothing: its timers are looked at no more often than this.
constexpr double MINIMISED_SLEEP_MS = 50;

using ListenerId = std::uint64_t;

template <class F>
struct Listener {
    // Ids come from one counter shared by all the listener lists and are not reused, so an id
    // names one listener at most.
    ListenerId id;
    F call;
};

// Calls the listeners registered when the event began, newest first or oldest first, skipping any that
// an earlier one removed meanwhile; stops at the first that returns true.
template <class F, class Call>
bool dispatchTo(const std::vector<Listener<F>>& live, bool newestFirst, Call&& call) {
    // Iterating over a copy lets a listener add or remove listeners, itself included, without
    // breaking the loop or destroying the function that is running. One added during the event
    // first hears the next event.
    const auto snapshot = live;
    auto isLive = [&live](ListenerId id) {
        return std::any_of(live.begin(), live.end(), [id](const auto& l) { return l.id == id; });
    };
    // Liveness is tested just before each call, not once at the start, because the previous call
    // may have removed this listener.
    const auto visit = [&](const Listener<F>& l) { return l.call && isLive(l.id) && call(l.call); };
    if (newestFirst) {
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (visit(*it)) return true;
    } else {
        for (const auto& l : snapshot)
            if (visit(l)) return true;
    }
    return false;
}

// A place kept from the last run, if it still makes sense: a sane size, and, once the size is
// clamped to a display, enough of the window on it to take hold of. Read like every file of the
// data folder: a regular file only, never waiting on a FIFO.
std::optional<SDL_Rect> readWindowPlace(const std::string& file) {
    constexpr std::size_t MOST_BYTES = 256;
    const auto text = readRegularFile(file, MOST_BYTES);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    SDL_Rect r{};
    if (!(in >> r.x >> r.y >> r.w >> r.h) || r.w < MIN_WINDOW || r.h < MIN_WINDOW) return std::nullopt;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(d, &usable) != 0) continue;
        SDL_Rect clamped = r;
        clamped.w = std::min(r.w, usable.w);
        clamped.h = std::min(r.h, usable.h);
        SDL_Rect seen{};
        if (SDL_IntersectRect(&clamped, &usable, &seen) && seen.w >= MIN_WINDOW / 2 &&
            seen.h >= MIN_WINDOW / 2)
            return clamped;
    }
    return std::nullopt;
}

// Written as every file of the data folder is: whole or not at all, owner-only, never through a
// link planted at its name or its temporary one.
void writeWindowPlace(const std::string& file, const SDL_Rect& r) {
    const std::string text = std::to_string(r.x) + ' ' + std::to_string(r.y) + ' ' + std::to_string(r.w) +
                             ' ' + std::to_string(r.h) + '\n';
    replaceFileAtomically(file, text);
}

// Lives from the press to the release of one touch. `farthest` only grows, so a finger that
// wanders off and comes back does not count as a tap. A focus set here ends with the touch.
struct TouchState {
    float xStart = 0, yStart = 0;
    double began = 0;
    float farthest = 0;
    ObjectRef focus;
};

// Whether an OpenGL renderer runs on a software rasteriser (Mesa's llvmpipe and softpipe, and the like).
bool drawsOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    const std::string_view name(info.name);
    if (name != "opengl" && name != "opengles2" && name != "opengles") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* which = getString(GL_RENDERER_NAME);
    if (which == nullptr) return false;
    const std::string_view gl(reinterpret_cast<const char*>(which));
    for (const std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (gl.find(soft) != std::string_view::npos) return true;
    return false;
}

#ifdef __EMSCRIPTEN__
// The JavaScript below is kept as written: the formatter would break its operators.
// clang-format off
// The same question in the browser, asked of a WebGL context on a canvas of its own: the game's canvas
// can hold only one kind of context, and the answer decides which. The page's renderer name is masked;
// the unmasked one comes from the debug extension where the browser offers it.
EM_JS(int, webglDrawsOnTheCpu, (), {
    try {
        var gl = document.createElement("canvas").getContext("webgl");
        if (!gl) return 0;
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// SDL sends the whole window to the page at every present; this sends only the boxes that changed.
// The window's pixels are SDL's 32-bit BGR888 (bytes R, G, B, unused): the page's RGBA with the
// fourth byte made opaque.
EM_JS(int, putBoxesOnCanvas, (const void* pixels, int pitch, int w, int h, const int* boxes, int count), {
    var canvas = Module["canvas"];
    var ctx = canvas && canvas.getContext("2d");
    if (!ctx || canvas.width !== w || canvas.height !== h) return 1;
    var kept = Module["spectraBoxes"] || (Module["spectraBoxes"] = {});
    if (kept.w !== w || kept.h !== h || kept.ctx !== ctx) {
        kept.image = ctx.createImageData(w, h);
        kept.pixels = new Int32Array(kept.image.data.buffer);
        kept.w = w;
        kept.h = h;
        kept.ctx = ctx;
    }
    var out = kept.pixels;
    var rowWords = pitch >> 2;
    for (var b = 0; b < count; b++) {
        var at = (boxes >> 2) + 4 * b;
        var x0 = Math.max(0, HEAP32[at]), y0 = Math.max(0, HEAP32[at + 1]);
        var x1 = Math.min(w, HEAP32[at] + HEAP32[at + 2]), y1 = Math.min(h, HEAP32[at + 1] + HEAP32[at + 3]);
        if (x1 <= x0 || y1 <= y0) continue;
        for (var y = y0; y < y1; y++) {
            var from = (pixels >> 2) + y * rowWords + x0;
            var to = y * w + x0;
            out.set(HEAP32.subarray(from, from + (x1 - x0)), to);
            for (var i = to, end = to + (x1 - x0); i < end; i++) out[i] |= 0xff000000;
        }
        ctx.putImageData(kept.image, 0, 0, x0, y0, x1 - x0, y1 - y0);
    }
    return 0;
});
// clang-format on
#endif

}  // namespace

struct App::Impl {
    AppConfig config;
    DeviceFacts facts;
    ContentSize content;
    bool headless = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless output
    // Together with the two flags below, this records what really started, so that the destructor
    // undoes only that much when create gives up halfway.
    Uint32 initialised = 0;
    bool imgInit = false, ttfInit = false;

    // Must stay declared before `timers` and `tweens`, which are constructed from it.
    Clock clock;
    std::unique_ptr<Resources> resources;
    Timers timers{clock};
    Tweens tweens{clock};
    Group root;
    // This pointer and `overlay` refer to groups added to `root`, and `scenes` is built on this
    // one. The destructor therefore drops the scenes before it clears the root.
    Group* sceneLayer = nullptr;
    Group* overlay = nullptr;
    std::unique_ptr<SceneManager> scenes;
    Letterbox letterbox;

    // Holds only touches now down. The mouse uses id 0 and fingers are numbered from 1, so the two
    // cannot collide.
    std::map<TouchId, TouchState> touches;
    std::map<SDL_FingerID, TouchId> fingers;
    // Far enough in the past that the first tap can't be taken for a follow-up, even when the
    // clock starts at 0.
    double lastTapTime = -1e9;
    Vec2 lastTap{};
    int tapCount = 0;

    ListenerId nextListener = 1;
    std::vector<Listener<std::function<bool(const TouchEvent&)>>> touchListeners;
    std::vector<Listener<std::function<bool(const KeyEvent&)>>> keyListeners;
    std::vector<Listener<std::function<void(const TextInputEvent&)>>> textListeners;
    std::vector<Listener<std::function<bool(const WheelEvent&)>>> wheelListeners;
    std::vector<Listener<std::function<void(const SystemEvent&)>>> systemListeners;
    std::vector<Listener<std::function<void(double)>>> frameListeners;
    std::function<void()> unhandledBack;

    bool quit = false;
    bool suspended = false;
    bool minimised = false;
    bool textInput = false;
    bool idleTimer = true;
    std::uint64_t frames = 0;
    std::uint64_t presented = 0;
    double firstPresentMs = 0;    // wall-clock milliseconds of the first frame sent to the window
    std::uint64_t shownLook = 0;  // the fingerprint of the frame on screen
    bool mustDraw = true;
    // Where the output keeps its pixels from one frame to the next (SDL's software renderer), a frame
    // draws again only what differs from the last one.
    bool partialRedraw = false;
    bool wholeFrame = true;
    std::vector<DrawCommand> lastFrame;
    std::size_t drawCommands = 0;
    std::uint64_t redrawnPixels = 0;
    std::vector<SDL_Rect> changedBoxes;  // of the last frame drawn in part; empty after a whole one
    // Opaque images that SDL would scale on every frame, scaled once: a copy at their own size is the
    // same pixels (SDL truncates the box the same way) and can be drawn again in part.
    struct Prescaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, Prescaled> prescaled;

    void prescale(DrawCommand& c) {
        const int w = static_cast<int>(c.dest.w), h = static_cast<int>(c.dest.h);
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
        std::uint64_t key = c.textureSerial * 0x9E3779B97F4A7C15ULL;
        for (const int v : {c.source.x, c.source.y, c.source.w, c.source.h, w, h})
            key = (key ^ static_cast<std::uint32_t>(v)) * 0x100000001b3ULL;
        Prescaled& entry = prescaled[key];
        if (entry.texture == nullptr) {
            entry.texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (entry.texture == nullptr) {
                prescaled.erase(key);
                return;
            }
            SDL_SetRenderTarget(renderer, entry.texture);
            SDL_RenderSetClipRect(renderer, nullptr);
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
            const SDL_Rect whole{0, 0, w, h};
            SDL_RenderCopy(renderer, c.texture, &c.source, &whole);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(renderer, nullptr);
        }
        entry.lastUsed = frames;
        c.texture = entry.texture;
        c.source = {0, 0, w, h};
        c.dest = {static_cast<float>(static_cast<int>(c.dest.x)),
                  static_cast<float>(static_cast<int>(c.dest.y)), static_cast<float>(w),
                  static_cast<float>(h)};
        finishCommand(c);
    }

    // Those not shown for a while (another screen, another window size) go.
    // SDL's software renderer draws into the window's surface; of it only what changed is sent to
    // the screen.
    void present() {
        if (!partialRedraw || changedBoxes.empty() || window == nullptr) {
            SDL_RenderPresent(renderer);
            return;
        }
        SDL_RenderFlush(renderer);
#ifdef __EMSCRIPTEN__
        static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        if (shown != nullptr && shown->format->BytesPerPixel == 4 &&
            putBoxesOnCanvas(shown->pixels, shown->pitch, shown->w, shown->h,
                             reinterpret_cast<const int*>(changedBoxes.data()),
                             static_cast<int>(changedBoxes.size())) == 0)
            return;
        SDL_RenderPresent(renderer);
#else
        if (SDL_UpdateWindowSurfaceRects(window, changedBoxes.data(),
                                         static_cast<int>(changedBoxes.size())) != 0)
            SDL_RenderPresent(renderer);
#endif
    }

    void dropPrescaled(bool all) {
        for (auto it = prescaled.begin(); it != prescaled.end();) {
            if (all || it->second.lastUsed + 120 < frames) {
                SDL_DestroyTexture(it->second.texture);
                it = prescaled.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Input held for the screen that comes (holdInput), and the touches begun while it was held.
    std::deque<std::function<void()>> held;
    std::set<TouchId> heldTouches;
    std::set<std::uint64_t> holds;
    std::uint64_t nextHold = 1;
    bool justShown = false;  // the last step showed a frame: more are likely to follow
    double wakeAt = std::numeric_limits<double>::infinity();
    // Last, so it is gone first: a subscription ended while the rest is torn down does nothing.
    std::shared_ptr<int> life = std::make_shared<int>(0);

    explicit Impl(bool isHeadless)
        : headless(isHeadless), clock(isHeadless ? Clock::Kind::Virtual : Clock::Kind::Real) {}

    // Drawing, touch conversion and the pixel scale of the resources all follow from this one
    // letterbox, so it must be recomputed whenever the output size changes.
    void updateLetterbox() {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        letterbox = Letterbox::fit(content, w, h);
        if (resources) resources->setPixelScale(letterbox.scale);
    }

    // Condenses what decides the picture into one number, which step compares with the frame on
    // screen to see whether drawing is needed. Under a hidden root only the hidden state counts,
    // so changes beneath it cause no redraw.
    std::uint64_t look() const {
        Fingerprint f;
        f.add(letterbox.scale);
        f.add(letterbox.offsetX);
        f.add(letterbox.offsetY);
        const bool shown = root.isVisible && root.alpha > 0;
        f.add(shown);
        if (shown) root.fingerprint(f);
        return f.value();
    }

    // Window coordinates of the mouse to output pixels (they differ on high-density screens).
    Vec2 windowToPixels(float x, float y) const {
        // Headless coordinates pass through unchanged. In a window 480 wide with 960 output
        // pixels, x = 100 becomes 200. A window of no size also passes them through, which avoids
        // dividing by zero.
        if (!window || !renderer) return {x, y};
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        if (ww <= 0 || wh <= 0) return {x, y};
        return {x * static_cast<float>(pw) / static_cast<float>(ww),
                y * static_cast<float>(ph) / static_cast<float>(wh)};
    }
};

App::App() = default;

std::unique_ptr<App> App::create(const AppConfig& config, std::string* error) {
    auto fail = [error](const std::string& message) -> std::unique_ptr<App> {
        if (error) *error = message;
        return nullptr;
    };
    const int desktopW = config.windowWidth > 0 ? config.windowWidth : DESKTOP_WIDTH;
    const int desktopH = config.windowHeight > 0 ? config.windowHeight : DESKTOP_HEIGHT;
    auto facts = deviceProfile(config.profile, desktopW, desktopH);
    if (!facts) {
        std::string names;
        for (const auto& n : deviceProfileNames()) names += (names.empty() ? "" : ", ") + n;
        return fail("unknown device profile \"" + config.profile + "\" (known: " + names + ")");
    }

    std::unique_ptr<App> app(new App());
    app->impl_ = std::make_unique<Impl>(config.headless);
    Impl& m = *app->impl_;
    m.config = config;
    m.facts = *facts;
    m.content =
        config.content.value_or(chooseContentArea(facts->model, facts->screenWidth, facts->screenHeight));

    // A touch screen must not also move the mouse, nor the mouse make touches: each comes once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Only what the game uses: joystick and haptic set-up can take seconds.
    const Uint32 wanted =
        config.headless ? (SDL_INIT_EVENTS | SDL_INIT_TIMER) : (SDL_INIT_VIDEO | SDL_INIT_TIMER);
    if (SDL_InitSubSystem(wanted) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError());
    m.initialised = wanted;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        return fail(std::string("cannot start SDL_image: ") + IMG_GetError());
    m.imgInit = true;
    if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    m.ttfInit = true;

    int winW = config.windowWidth, winH = config.windowHeight;
    int winX = SDL_WINDOWPOS_CENTERED, winY = SDL_WINDOWPOS_CENTERED;
    if (winW <= 0 || winH <= 0) {
        winW = facts->screenWidth;
        winH = facts->screenHeight;
        SDL_Rect usable{0, 0, 0, 0};
        if (!config.headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
            // The largest content area that fits the desktop comfortably.
            const double scale = std::min(usable.h * WINDOW_SHARE / m.content.height,
                                          usable.w * WINDOW_SHARE / m.content.width);
            winW = std::max(1, static_cast<int>(std::lround(m.content.width * scale)));
            winH = std::max(1, static_cast<int>(std::lround(m.content.height * scale)));
        }
        if (!config.headless && !config.windowPlaceFile.empty()) {
            if (const auto place = readWindowPlace(config.windowPlaceFile)) {
                winX = place->x, winY = place->y, winW = place->w, winH = place->h;
            }
        }
    }
    if (config.headless) {
        m.surface = SDL_CreateRGBSurfaceWithFormat(0, winW, winH, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m.surface) return fail(std::string("cannot make the off-screen surface: ") + SDL_GetError());
        m.renderer = SDL_CreateSoftwareRenderer(m.surface);
        if (!m.renderer) return fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    } else {
        m.window = SDL_CreateWindow(config.title.c_str(), winX, winY, winW, winH,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m.window) return fail(std::string("cannot open a window: ") + SDL_GetError());
        // Below three quarters of the content area the smallest texts fall under nine pixels.
        SDL_SetWindowMinimumSize(
            m.window, static_cast<int>(std::lround(static_cast<float>(m.content.width) * MIN_WINDOW_SHARE)),
            static_cast<int>(std::lround(static_cast<float>(m.content.height) * MIN_WINDOW_SHARE)));
#ifdef __EMSCRIPTEN__
        const bool cpuOnly = SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && webglDrawsOnTheCpu() != 0;
#else
        constexpr bool cpuOnly = false;
#endif
        if (!cpuOnly)
            m.renderer =
                SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // OpenGL on a software rasteriser draws every pixel of every frame on the CPU; SDL's own
        // software renderer keeps its output, so a frame costs only what changed.
        if (m.renderer && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && drawsOnTheCpu(m.renderer)) {
            SDL_DestroyRenderer(m.renderer);
            m.renderer = nullptr;
        }
        if (!m.renderer) {
            // The window's own pixels (XShm on X11) rather than a GL texture that would bring the
            // software rasteriser back for every present.
            if (SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!m.renderer) return fail(std::string("cannot make a renderer: ") + SDL_GetError());
    }
    {
        SDL_RendererInfo info{};
        m.partialRedraw = SDL_GetRendererInfo(m.renderer, &info) == 0 && info.name != nullptr &&
                          std::string_view(info.name) == "software";
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);

    const float cw = static_cast<float>(m.content.width), ch = static_cast<float>(m.content.height);
    const float deviceScale =
        std::min(static_cast<float>(facts->screenWidth) / cw, static_cast<float>(facts->screenHeight) / ch);
    m.resources = std::make_unique<Resources>(config.resourceRoot, config.contentScale.value_or(deviceScale));
    m.resources->attachRenderer(m.renderer);
    m.resources->setDefaultFont(config.defaultFont);
    Resources::setActive(m.resources.get());
    m.updateLetterbox();

    m.sceneLayer = &m.root.add<Group>();
    m.sceneLayer->name = "sceneLayer";
    m.overlay = &m.root.add<Group>();
    m.overlay->name = "overlay";
    m.scenes = std::make_unique<SceneManager>(*m.sceneLayer, m.clock);
    m.unhandledBack =
        config.headless ? std::function<void()>{} : std::function<void()>{[a = app.get()] { a->quit(); }};
    m.clock.sample();
    return app;
}

App::~App() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (m.scenes) m.scenes->removeAll();
    m.scenes.reset();
    m.timers.cancelAll();
    m.tweens.cancelAll();
    m.root.clear();
    DisplayObject::flushRemoved();
    if (Resources::active() == m.resources.get()) Resources::setActive(nullptr);
    m.dropPrescaled(true);
    m.resources.reset();  // textures and fonts go before the renderer and the libraries
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.surface) SDL_FreeSurface(m.surface);
    if (m.window && !m.config.windowPlaceFile.empty() && m.config.windowWidth <= 0) {
        const Uint32 flags = SDL_GetWindowFlags(m.window);
        if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) == 0) {
            SDL_Rect place{};
            SDL_GetWindowPosition(m.window, &place.x, &place.y);
            SDL_GetWindowSize(m.window, &place.w, &place.h);
            writeWindowPlace(m.config.windowPlaceFile, place);
        }
    }
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.textInput) SDL_StopTextInput();
    if (!m.idleTimer) SDL_EnableScreenSaver();
    if (m.ttfInit) TTF_Quit();
    if (m.imgInit) IMG_Quit();
    if (m.initialised) SDL_QuitSubSystem(m.initialised);
}

const AppConfig& App::config() const {
    return impl_->config;
}
const DeviceFacts& App::device() const {
    return impl_->facts;
}
ContentSize App::content() const {
    return impl_->content;
}
Letterbox App::letterbox() const {
    return impl_->letterbox;
}
bool App::isHeadless() const {
    return impl_->headless;
}
Resources& App::resources() {
    return *impl_->resources;
}
Clock& App::clock() {
    return impl_->clock;
}
double App::now() const {
    return impl_->clock.now();
}
Timers& App::timers() {
    return impl_->timers;
}
Tweens& App::tweens() {
    return impl_->tweens;
}
SceneManager& App::scenes() {
    return *impl_->scenes;
}
Group& App::root() {
    return impl_->root;
}
Group& App::sceneLayer() {
    return *impl_->sceneLayer;
}
Group& App::overlay() {
    return *impl_->overlay;
}
SDL_Window* App::window() const {
    return impl_->window;
}
SDL_Renderer* App::renderer() const {
    return impl_->renderer;
}
bool App::isSuspended() const {
    return impl_->suspended;
}
std::uint64_t App::framesRendered() const {
    return impl_->frames;
}

// Sends the rest of a touch to one object, wherever the finger moves. It works only while that
// touch is down and is ignored otherwise; a null object returns the touch to ordinary hit testing.
void App::setFocus(DisplayObject* object, TouchId id) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    it->second.focus = object ? object->ref() : ObjectRef{};
}

DisplayObject* App::focus(TouchId id) const {
    auto it = impl_->touches.find(id);
    return it == impl_->touches.end() ? nullptr : it->second.focus.get();
}

Subscription App::addTouchListener(std::function<bool(const TouchEvent&)> listener) {
    // The listener is stored under the current id, and the counter moves on only as the next line
    // hands that same id to the subscription. The other add methods work the same way.
    impl_->touchListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}
Subscription App::addKeyListener(std::function<bool(const KeyEvent&)> listener) {
    impl_->keyListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}
Subscription App::addWheelListener(std::function<bool(const WheelEvent&)> listener) {
    impl_->wheelListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}
Subscription App::addTextInputListener(std::function<void(const TextInputEvent&)> listener) {
    impl_->textListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}
Subscription App::addSystemListener(std::function<void(const SystemEvent&)> listener) {
    impl_->systemListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}
Subscription App::addFrameListener(std::function<void(double now)> listener) {
    impl_->frameListeners.push_back({impl_->nextListener, std::move(listener)});
    return listening(impl_->nextListener++);
}

Subscription App::listening(std::uint64_t id) {
    // Ending a subscription searches every list because the id alone does not say which one holds
    // it. If an event is being delivered at that moment, dispatchTo notices the removal and skips
    // the listener.
    return Subscription(impl_->life, id, [impl = impl_.get()](std::uint64_t listener) {
        auto drop = [listener](auto& list) {
            std::erase_if(list, [listener](const auto& l) { return l.id == listener; });
        };
        drop(impl->touchListeners);
        drop(impl->keyListeners);
        drop(impl->textListeners);
        drop(impl->wheelListeners);
        drop(impl->systemListeners);
        drop(impl->frameListeners);
    });
}

void App::setUnhandledBack(std::function<void()> action) {
    impl_->unhandledBack = std::move(action);
}

void App::startTextInput() {
    // The flag is kept even in a headless app, where SDL is not called, so callers get the same
    // answer from isTextInputActive in both modes.
    impl_->textInput = true;
    if (!impl_->headless) SDL_StartTextInput();
}
void App::stopTextInput() {
    impl_->textInput = false;
    if (!impl_->headless) SDL_StopTextInput();
}
bool App::isTextInputActive() const {
    return impl_->textInput;
}

void App::setIdleTimer(bool enabled) {
    // Enabled means the display may go to sleep as usual. If it is still disabled at the end, the
    // destructor gives the screen saver back.
    impl_->idleTimer = enabled;
    if (impl_->headless) return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}
bool App::idleTimerEnabled() const {
    return impl_->idleTimer;
}

void App::quit() {
    impl_->quit = true;
}
bool App::quitRequested() const {
    return impl_->quit;
}
void App::pollQuit() {
    SDL_PumpEvents();  // where a signal caught by SDL becomes its quit event
    SDL_Event e;
    // Takes at most one quit event and handles it only if quitting has not begun, so the Exit
    // event is not announced again on later steps.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) > 0 && !impl_->quit) handleEvent(e);
    // Nothing else is read without a window; the queue must not fill up with it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

Subscription App::holdInput() {
    const std::uint64_t id = impl_->nextHold++;
    impl_->holds.insert(id);
    return Subscription(impl_->life, id, [impl = impl_.get()](std::uint64_t hold) {
        impl->holds.erase(hold);
        // What was held goes out at the next update.
        impl->mustDraw = true;
    });
}

bool App::holdingInput() const {
    const Impl& m = *impl_;
    return !m.holds.empty() || m.scenes->isFadingIn();
}

void App::releaseHeld() {
    Impl& m = *impl_;
    // One event may start another screen change: the rest waits for the end of that one.
    while (!m.held.empty() && !holdingInput() && !m.scenes->isTransitioning()) {
        const std::function<void()> deliver = std::move(m.held.front());
        m.held.pop_front();
        deliver();
    }
}

void App::injectTouch(TouchPhase phase, TouchId id, float x, float y) {
    Impl& m = *impl_;
    const bool holding = holdingInput() || !m.held.empty();
    if (holding && (phase == TouchPhase::Began || m.heldTouches.count(id) > 0)) {
        if (phase == TouchPhase::Began) m.heldTouches.insert(id);
        m.held.push_back([this, phase, id, x, y] {
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) impl_->heldTouches.erase(id);
            deliverTouch(phase, id, x, y);
        });
        return;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) m.heldTouches.erase(id);
    deliverTouch(phase, id, x, y);
}

void App::deliverTouch(TouchPhase phase, TouchId id, float x, float y) {
    Impl& m = *impl_;
    const double now = m.clock.now();
    // No touch acts while a screen change fades; one that was under way when it began is dropped.
    if (m.scenes->isTransitioning()) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) m.touches.erase(id);
        return;
    }
    if (phase == TouchPhase::Began) {
        m.touches[id] = TouchState{x, y, now, 0, {}};
    } else if (m.touches.find(id) == m.touches.end()) {
        return;  // a move of the mouse with no button down, or the rest of a dropped touch
    }
    TouchState& state = m.touches[id];
    state.farthest = std::max(state.farthest, std::hypot(x - state.xStart, y - state.yStart));
    TouchEvent event{phase, id, x, y, state.xStart, state.yStart, now, nullptr};
    event.tap = phase == TouchPhase::Ended && state.farthest <= TAP_SLOP && now - state.began <= TAP_MAX_MS;
    const ObjectRef focused = state.focus;
    bool consumed = false;
    if (DisplayObject* f = focused.get()) {
        event.target = f;
        if (f->onTouch()) f->onTouch()(event);
        consumed = true;
    } else {
        for (const ObjectRef& hit : hitTest(m.root, {x, y}, false)) {
            DisplayObject* o = hit.get();
            if (o == nullptr || !o->onTouch()) continue;
            event.target = o;
            if (o->onTouch()(event)) {
                consumed = true;
                break;
            }
        }
    }
    if (!consumed) {
        event.target = nullptr;
        dispatchTo(m.touchListeners, true, [&](const auto& f) { return f(event); });
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        const auto it = m.touches.find(id);
        const bool isTap = event.tap && it != m.touches.end();
        if (it != m.touches.end()) m.touches.erase(it);
        // A release that started a screen change (a button) must not also tap what lies beneath.
        if (isTap && !m.scenes->isTransitioning()) {
            const bool follows = now - m.lastTapTime <= MULTI_TAP_MS &&
                                 std::hypot(x - m.lastTap.x, y - m.lastTap.y) <= MULTI_TAP_SLOP;
            m.tapCount = follows ? m.tapCount + 1 : 1;
            m.lastTapTime = now;
            m.lastTap = {x, y};
            TapEvent tap{x, y, m.tapCount, now, nullptr};
            for (const ObjectRef& hit : hitTest(m.root, {x, y}, true)) {
                DisplayObject* o = hit.get();
                if (o == nullptr || !o->onTap()) continue;
                tap.target = o;
                if (o->onTap()(tap)) break;
            }
        }
    }
    DisplayObject::flushRemoved();
}

namespace {

// Newest listener first; an unconsumed back key released gets the platform's own handling.
void dispatchKey(const KeyEvent& event,
                 const std::vector<Listener<std::function<bool(const KeyEvent&)>>>& list,
                 const std::function<void()>& unhandledBack) {
    const bool consumed = dispatchTo(list, true, [&](const auto& f) { return f(event); });
    // Only the release counts, so holding the key, which repeats its Down event, still acts once.
    if (!consumed && event.keyName == "back" && event.phase == KeyPhase::Up && unhandledBack) unhandledBack();
    DisplayObject::flushRemoved();
}

}  // namespace

void App::injectKey(const std::string& keyName, KeyPhase phase) {
    deliverKey(KeyEvent{keyName, phase, false, false, false});
}

void App::deliverKey(const KeyEvent& event) {
    Impl& m = *impl_;
    // Under a hold the back key stays the holding screen's (the loading screen ignores it): leaving
    // the screen after it at once is not what was pressed for.
    const bool backUnderHold = event.keyName == "back" && !m.holds.empty() && !m.scenes->isFadingIn();
    if (!backUnderHold && (holdingInput() || !m.held.empty())) {
        // A held key's repeats would only pile up behind it.
        if (!event.isRepeat)
            m.held.push_back(
                [this, event] { dispatchKey(event, impl_->keyListeners, impl_->unhandledBack); });
        return;
    }
    dispatchKey(event, m.keyListeners, m.unhandledBack);
}

void App::injectText(const std::string& text) {
    if (holdingInput() || !impl_->held.empty()) {
        impl_->held.push_back([this, text] { deliverText(text); });
        return;
    }
    deliverText(text);
}

void App::deliverText(const std::string& text) {
    const TextInputEvent event{text, false};
    dispatchTo(impl_->textListeners, false, [&](const auto& f) { return f(event), false; });
    DisplayObject::flushRemoved();
}

void App::injectWheel(float x, float y, float dy) {
    if (holdingInput() || !impl_->held.empty()) {
        impl_->held.push_back([this, x, y, dy] { deliverWheel(x, y, dy); });
        return;
    }
    deliverWheel(x, y, dy);
}

void App::deliverWheel(float x, float y, float dy) {
    if (impl_->scenes->isTransitioning()) return;
    const WheelEvent event{x, y, dy};
    dispatchTo(impl_->wheelListeners, true, [&](const auto& f) { return f(event); });
    DisplayObject::flushRemoved();
}

// Suspend and Resume pass only when they change the state, so a window that is minimised and then
// sent to the background reports one Suspend. The flag changes before the listeners run, and
// isSuspended already agrees with the event they receive.
void App::injectSystem(SystemEventType type) {
    Impl& m = *impl_;
    if (type == SystemEventType::Suspend) {
        if (m.suspended) return;
        m.suspended = true;
    } else if (type == SystemEventType::Resume) {
        if (!m.suspended) return;
        m.suspended = false;
    }
    const SystemEvent event{type};
    dispatchTo(m.systemListeners, false, [&](const auto& f) { return f(event), false; });
    DisplayObject::flushRemoved();
}

void App::handleEvent(const SDL_Event& e) {
    Impl& m = *impl_;
    auto toContent = [&m](float wx, float wy) { return m.letterbox.toContent(m.windowToPixels(wx, wy)); };
    switch (e.type) {
        case SDL_QUIT:
            injectSystem(SystemEventType::Exit);
            quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            injectSystem(SystemEventType::Suspend);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            injectSystem(SystemEventType::Resume);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.updateLetterbox(), m.wholeFrame = true;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) m.mustDraw = true, m.wholeFrame = true;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                m.minimised = true;
                injectSystem(SystemEventType::Suspend);
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && m.minimised) {
                m.minimised = false;
                injectSystem(SystemEventType::Resume);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            {
                const Vec2 p = toContent(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                injectTouch(e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended, 0, p.x,
                            p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) break;
            {
                const Vec2 p = toContent(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                injectTouch(TouchPhase::Moved, 0, p.x, p.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int pw = 0, ph = 0;
            SDL_GetRendererOutputSize(m.renderer, &pw, &ph);
            const Vec2 p = m.letterbox.toContent(
                {e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph)});
            if (e.type == SDL_FINGERDOWN) {
                TouchId next = 1;
                while (std::any_of(m.fingers.begin(), m.fingers.end(),
                                   [next](const auto& f) { return f.second == next; }))
                    ++next;
                m.fingers[e.tfinger.fingerId] = next;
            }
            const auto f = m.fingers.find(e.tfinger.fingerId);
            if (f == m.fingers.end()) break;
            const TouchId id = f->second;
            if (e.type == SDL_FINGERUP) m.fingers.erase(f);
            injectTouch(e.type == SDL_FINGERDOWN ? TouchPhase::Began
                        : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                 : TouchPhase::Moved,
                        id, p.x, p.y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            std::string name = (k == SDLK_ESCAPE || k == SDLK_AC_BACK) ? "back" : SDL_GetKeyName(k);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            KeyEvent event{name, e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up, e.key.repeat != 0,
                           (e.key.keysym.mod & KMOD_SHIFT) != 0, (e.key.keysym.mod & KMOD_CTRL) != 0};
            deliverKey(event);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A notch is a few lines of text; a touchpad gives fractions of one.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            const Vec2 p = toContent(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
            injectWheel(p.x, p.y, -e.wheel.preciseY * flip * WHEEL_NOTCH);
            break;
        }
        case SDL_TEXTINPUT:
            injectText(e.text.text);
            break;
        case SDL_TEXTEDITING: {
            const TextInputEvent event{e.edit.text, true};
            dispatchTo(m.textListeners, false, [&](const auto& f) { return f(event), false; });
            break;
        }
        default:
            break;
    }
}

void App::update() {
    Impl& m = *impl_;
    const double now = m.clock.now();
    m.timers.update(now);
    m.tweens.update(now);
    m.scenes->update(now);
    releaseHeld();
    dispatchTo(m.frameListeners, false, [&](const auto& f) { return f(now), false; });
    DisplayObject::flushRemoved();
}

void App::render() {
    Impl& m = *impl_;
    SDL_SetRenderTarget(m.renderer, nullptr);
    RenderContext context(m.renderer, *m.resources, m.letterbox.scale);
    context.startRecording();
    if (m.root.isVisible && m.root.alpha > 0)
        m.root.draw(context, m.letterbox.contentToPixels() * m.root.localTransform(), m.root.alpha);
    std::vector<DrawCommand> commands = context.takeRecorded();
    if (m.partialRedraw) {
        for (DrawCommand& c : commands)
            if (c.copy && isScaledCopy(c)) m.prescale(c);
        m.dropPrescaled(false);
    }
    SDL_SetRenderTarget(m.renderer, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m.renderer, &outW, &outH);
    if (!m.partialRedraw || m.wholeFrame) {
        m.redrawnPixels = static_cast<std::uint64_t>(outW) * static_cast<std::uint64_t>(outH);
        m.changedBoxes.clear();
        SDL_RenderSetClipRect(m.renderer, nullptr);
        SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
        SDL_RenderClear(m.renderer);
        replay(m.renderer, commands);
    } else {
        // The output keeps its pixels between frames: only what changed is drawn again.
        m.redrawnPixels = 0;
        m.changedBoxes.clear();
        const SDL_Rect output{0, 0, outW, outH};
        for (SDL_Rect box : changedPixels(m.lastFrame, commands)) {
            if (!SDL_IntersectRect(&box, &output, &box)) continue;
            m.redrawnPixels += static_cast<std::uint64_t>(box.w) * static_cast<std::uint64_t>(box.h);
            m.changedBoxes.push_back(box);
            SDL_RenderSetClipRect(m.renderer, &box);
            SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
            SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(m.renderer, &box);
            SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
            replay(m.renderer, commands, box);
        }
    }
    m.drawCommands = commands.size();
    m.lastFrame = std::move(commands);
    m.wholeFrame = false;
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_RenderFlush(m.renderer);
    ++m.frames;
    DisplayObject::flushRemoved();
}

void App::setPartialRedraw(bool on) {
    impl_->partialRedraw = on;
    impl_->wholeFrame = true;
}

bool App::partialRedraw() const {
    return impl_->partialRedraw;
}

void App::redrawWhole() {
    impl_->wholeFrame = true;
}

std::uint64_t App::redrawnPixels() const {
    return impl_->redrawnPixels;
}

std::size_t App::drawCommands() const {
    return impl_->drawCommands;
}

bool App::saveScreenshot(const std::string& path, std::string* error) {
    Impl& m = *impl_;
    render();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot != nullptr && SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                      shot->pixels, shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok && error) *error = "cannot save " + path + ": " + SDL_GetError();
    if (shot) SDL_FreeSurface(shot);
    if (m.window) m.present();
    return ok;
}

double App::firstPresentWallMs() const {
    return impl_->firstPresentMs;
}

std::uint64_t App::framesPresented() const {
    return impl_->presented;
}

void App::invalidate() {
    impl_->mustDraw = true;
}

void App::requestFrame(double withinMs) {
    Impl& m = *impl_;
    // The earliest request wins: asking for 500 ms and then 100 ms wakes after 100. A negative
    // delay means at once.
    m.wakeAt = std::min(m.wakeAt, m.clock.now() + std::max(0.0, withinMs));
}

bool App::step() {
    Impl& m = *impl_;
    m.clock.sample();
    if (!m.headless) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e);
    } else {
        pollQuit();
    }
    update();
    m.justShown = false;
    if (m.minimised) return false;
    const std::uint64_t look = m.look();
    if (!m.mustDraw && look == m.shownLook) return false;
    if (!m.headless) {
        render();
        m.present();
        if (m.presented == 0) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            m.firstPresentMs =
                static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
        }
    }
    // Drawing may settle what the list looks like (an image takes its natural size when it loads).
    m.shownLook = m.headless ? look : m.look();
    m.mustDraw = false;
    m.justShown = true;
    ++m.presented;
    return true;
}

// Tells run how many milliseconds it may sleep: 0 while things move, otherwise until the next
// timer or requested frame. Reading consumes the request, so whoever wants regular frames must ask
// again each time. With nothing due the answer is infinite, and run caps it.
double App::idleTime() {
    Impl& m = *impl_;
    double wake = m.wakeAt;
    m.wakeAt = std::numeric_limits<double>::infinity();
    const bool moving = m.justShown || m.mustDraw || m.tweens.count() > 0 || m.scenes->isTransitioning();
    if (moving && !m.minimised) return 0;
    if (const auto due = m.timers.nextDue()) wake = std::min(wake, *due);
    const double idle = std::max(0.0, wake - m.clock.now());
    // A timer due in 5 ms still waits 50 while the window is minimised.
    return m.minimised ? std::max(idle, MINIMISED_SLEEP_MS) : idle;
}

int App::run() {
    Impl& m = *impl_;
    while (!m.quit) {
        const Uint64 start = SDL_GetPerformanceCounter();
        step();
        if (m.quit) break;
        if (m.headless) {
            m.clock.advance(FRAME_MS);
            continue;
        }
        const double idle = idleTime();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (idle > 0) {
            // Sleeps in the window system until input comes or the next thing is due.
            const double left = std::min(idle, MAX_SLEEP_MS) - spent;
            if (left >= 1) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(left)));
        } else if (spent < FRAME_MS) {
            // Paced by the clock even where the renderer claims vertical sync: some presents return at
            // once (SDL's software renderer through XShm), and a frame loop left to them spins.
            SDL_Delay(static_cast<Uint32>(FRAME_MS - spent));
        }
    }
    return 0;
}

}  // namespace spectra::engine
