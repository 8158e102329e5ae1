// The app: a window (or, headless, an off-screen surface) showing the content area through a
// letterbox, the display list with its scene layer and overlay, the loop clock, timers, tweens,
// scenes, and the delivery of touches, taps, keys and app events on the one event thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/subscription.h"
#include "engine/timers.h"
#include "engine/tweens.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace spectra::engine {

// A desktop window is never made smaller than this share of the content area.
inline constexpr float MIN_WINDOW_SHARE = 0.75f;

struct AppConfig {
    std::string title = "Spectra Tiles";
    std::string profile = "desktop";  // see deviceProfileNames()
    // Renders through SDL's software renderer into an off-screen surface, with a virtual clock.
    bool headless = false;
    // The window (or surface) in pixels; 0 takes the largest content area that fits 90 % of the
    // usable desktop (a window of a headless run: the profile's screen).
    int windowWidth = 0;
    int windowHeight = 0;
    std::optional<ContentSize> content;  // forces the content area instead of the launch rules
    std::optional<float> contentScale;   // forces the scale that picks image variants
    std::string resourceRoot;            // where image and font names are looked up
    std::string defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Where a window keeps its size and place for the next launch ("x y width height"); empty keeps
    // nothing. Used only when no window size is given.
    std::string windowPlaceFile;
};

class App {
  public:
    // The longest sleep of a still screen: what was forgotten in asking for a frame shows late, not never.
    static constexpr double MAX_SLEEP_MS = 1000;

    // Null with a message when SDL or the window cannot be set up, or the profile is unknown.
    static std::unique_ptr<App> create(const AppConfig& config, std::string* error = nullptr);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppConfig& config() const;
    const DeviceFacts& device() const;
    ContentSize content() const;
    float contentWidth() const { return static_cast<float>(content().width); }
    float contentHeight() const { return static_cast<float>(content().height); }
    float centerX() const { return contentWidth() / 2; }
    float centerY() const { return contentHeight() / 2; }
    // How the content area sits in the window at present.
    Letterbox letterbox() const;
    bool isHeadless() const;
    // Draws only what changed since the last frame (on by default where the renderer keeps its output
    // between frames); off, or after redrawWhole, the next frame is drawn in full.
    void setPartialRedraw(bool on);
    bool partialRedraw() const;
    void redrawWhole();
    // Of the last frame drawn: the output pixels drawn again, and the draw commands it holds.
    std::uint64_t redrawnPixels() const;
    std::size_t drawCommands() const;

    Resources& resources();
    Clock& clock();
    double now() const;  // loop clock, ms since launch
    Timers& timers();
    Tweens& tweens();
    SceneManager& scenes();

    // The whole display list in content units; scenes live in sceneLayer(), above them the overlay (for
    // dialogs, spinners and banners that stay across screen changes).
    Group& root();
    Group& sceneLayer();
    Group& overlay();

    // Gives the object every later phase of the touch, wherever it goes; null gives it back to normal
    // delivery. The focus ends with the touch.
    void setFocus(DisplayObject* object, TouchId id = 0);
    DisplayObject* focus(TouchId id = 0) const;

    // Each listener stays until its subscription goes; one removed while an event is delivered gets
    // no more of it.
    // Touches no object consumed; a listener returning true stops the rest (newest first).
    [[nodiscard]] Subscription addTouchListener(std::function<bool(const TouchEvent&)> listener);
    // Newest first; true consumes. An unconsumed "back" goes to the unhandled-back action.
    [[nodiscard]] Subscription addKeyListener(std::function<bool(const KeyEvent&)> listener);
    // Newest first; true consumes.
    [[nodiscard]] Subscription addWheelListener(std::function<bool(const WheelEvent&)> listener);
    [[nodiscard]] Subscription addTextInputListener(std::function<void(const TextInputEvent&)> listener);
    [[nodiscard]] Subscription addSystemListener(std::function<void(const SystemEvent&)> listener);
    // Every frame after timers and tweens, with the loop time (for pumping HTTP, scrolling, spinning).
    [[nodiscard]] Subscription addFrameListener(std::function<void(double now)> listener);

    // Input is held while the next screen fades in and while a hold is kept (a screen that cannot
    // take input yet, such as the loading screen): keys, typed text, wheel turns and the touches that
    // begin then are given, in order, to the screen on top once the fade is over and no hold is left.
    // A touch that begins while the old screen fades out is dropped: it was meant for that screen.
    // The back key is not kept by a hold: the screen that holds has it at once.
    [[nodiscard]] Subscription holdInput();
    bool holdingInput() const;

    // What an unconsumed back key does (the platform's own handling); by default a windowed app quits
    // and a headless one does nothing.
    void setUnhandledBack(std::function<void()> action);

    // Keyboard text for a text field (SDL text input events).
    void startTextInput();
    void stopTextInput();
    bool isTextInputActive() const;

    // The idle timer: false keeps the screen awake.
    void setIdleTimer(bool enabled);
    bool idleTimerEnabled() const;

    bool isSuspended() const;

    // The loop: step() until quit(), sleeping between steps while nothing moves, until the next event,
    // the next timer or the next frame asked for.
    int run();
    void quit();
    bool quitRequested() const;
    // One pass of the loop: events, update, and a frame drawn and shown only when the display list looks
    // different from the frame on screen; true when it showed one. It never sleeps, so a loop driven
    // from elsewhere (a browser's) can call it once per frame. A headless app has no screen: the frame
    // is counted, and render() draws when the pixels are wanted.
    bool step();
    // How long the loop may sleep after a step before the next one, in ms from the step's time: 0 while
    // something moves (a tween, a fade, a frame just shown), else until the next timer or the earliest
    // requestFrame(); infinity when only an event can change anything. Takes the frame requests.
    double idleTime();
    // Asks for a step within ms even if no event comes: for what changes with time outside timers and
    // tweens (a blinking caret, a spinner, a reply being waited for). Frame listeners ask again each time.
    void requestFrame(double withinMs = 0);
    // Makes the next step draw whatever the display list holds (after the window was uncovered).
    void invalidate();
    // A headless run reads no input, yet SIGTERM and SIGINT reach it as SDL's quit event: this takes
    // that event as a closed window would (Exit, then quit).
    void pollQuit();
    // Timers, tweens, fades and frame listeners at the clock's present time.
    void update();
    // Draws a frame (bars black, the display list through the letterbox) and shows it.
    void render();
    std::uint64_t framesRendered() const;
    // Frames step() showed.
    // When the first frame went to the window (wall clock, ms since 1970); 0 before, or headless.
    double firstPresentWallMs() const;
    std::uint64_t framesPresented() const;
    // The last rendered frame as PNG, bars included.
    bool saveScreenshot(const std::string& path, std::string* error = nullptr);

    // Platform input, as the loop receives it (the harness feeds the same path).
    void handleEvent(const SDL_Event& event);
    // Input already in content units.
    void injectTouch(TouchPhase phase, TouchId id, float x, float y);
    void injectKey(const std::string& keyName, KeyPhase phase);
    void injectText(const std::string& text);
    void injectWheel(float x, float y, float dy);
    void injectSystem(SystemEventType type);

    SDL_Window* window() const;  // null when headless
    SDL_Renderer* renderer() const;

  private:
    struct Impl;
    void deliverTouch(TouchPhase phase, TouchId id, float x, float y);
    void deliverKey(const KeyEvent& event);
    void deliverText(const std::string& text);
    void deliverWheel(float x, float y, float dy);
    void releaseHeld();
    App();
    Subscription listening(std::uint64_t id);
    std::unique_ptr<Impl> impl_;
};

}  // namespace spectra::engine
