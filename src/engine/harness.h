// The headless harness: the real app with a virtual clock that the caller moves, injected touches and
// keys, PNG screenshots and queries of the display list. For tests and the scripted runs of the game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/text.h"

namespace spectra::engine {

// Every text under root, visible or not (kept scenes and cached pictures included), in drawing order.
std::vector<Text*> textObjectsUnder(DisplayObject& root);

class Harness {
  public:
    static constexpr double FRAME_MS = 1000.0 / 60.0;

    // Makes a headless app (config.headless is forced); null with a message on failure.
    static std::unique_ptr<Harness> create(AppConfig config, std::string* error = nullptr);
    // Runs an app made elsewhere (it must be headless).
    explicit Harness(std::unique_ptr<App> app);

    App& app() { return *app_; }

    // Moves the clock on in frames of FRAME_MS (the last one shorter), with a step of the loop after each.
    void advance(double ms);
    // One frame.
    void frame() { advance(FRAME_MS); }
    // Moves the clock on as the desktop loop would: a frame at a time while something moves, else
    // straight to what is due next (App::idleTime()). Returns the steps taken.
    int advanceSleeping(double ms);

    // Content units; a touch id of 0 is the mouse.
    void touchDown(float x, float y, TouchId id = 0);
    void touchMove(float x, float y, TouchId id = 0);
    void touchUp(float x, float y, TouchId id = 0);
    void touchCancel(float x, float y, TouchId id = 0);
    // Down, one frame, up, one frame.
    void tap(float x, float y);
    // Down, moves every frame along the straight line over ms, up.
    void drag(float x1, float y1, float x2, float y2, double ms);
    // The wheel turned at a point: dy content units towards the content's end (negative: back).
    void wheel(float x, float y, float dy) { app_->injectWheel(x, y, dy); }
    // Down and up of a key by its name ("back", "return", "a").
    void key(const std::string& name);

    // Renders a frame and saves it.
    bool screenshot(const std::string& path, std::string* error = nullptr);
    // Renders a frame and keeps its pixels for pixel().
    void render();
    // A pixel of the last render() in output pixels (bars included); transparent black outside.
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Rgba pixel(int x, int y) const;
    // The pixel under a point of content units.
    Rgba pixelAt(float contentX, float contentY) const;

    // Visible or not, in the whole display list (overlay and every kept scene).
    Text* findText(std::string_view content);
    std::vector<Text*> texts();
    DisplayObject* findByName(std::string_view name);
    // Where the object is on the content area.
    static Bounds boundsOf(const DisplayObject& object) { return object.contentBounds(); }

  private:
    std::unique_ptr<App> app_;
    std::vector<std::uint32_t> pixels_;  // ARGB
    int width_ = 0;
    int height_ = 0;
};

}  // namespace spectra::engine
