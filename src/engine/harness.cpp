// The headless harness.
#include "engine/harness.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/picture.h"

namespace spectra::engine {

// Runs a headless app on time the caller hands out: the clock moves by one piece, then step() runs
// the loop once, until the time is used up. Touches and keys go into the same app, and taps and
// drags run frames between their parts. render() copies the output into pixels_, which pixel() and
// pixelAt() read, so render() has to come first.
std::unique_ptr<Harness> Harness::create(AppConfig config, std::string* error) {
    config.headless = true;
    auto app = App::create(config, error);
    if (!app) return nullptr;
    return std::make_unique<Harness>(std::move(app));
}

Harness::Harness(std::unique_ptr<App> app) : app_(std::move(app)) {}

void Harness::advance(double ms) {
    // The tolerance keeps a rounding remainder from costing an extra step. 40 ms runs as two full
    // frames and one of about 6.67 ms.
    while (ms > 1e-9) {
        if (app_->quitRequested()) return;  // a signal, seen by step()
        const double step = std::min(ms, FRAME_MS);
        app_->clock().advance(step);
        app_->step();
        ms -= step;
    }
}

int Harness::advanceSleeping(double ms) {
    int steps = 0;
    while (ms > 1e-9) {
        const double idle = app_->idleTime();
        // The shortest wins: the time left, the idle time or the sleep limit. With no idle time it
        // is at most one frame.
        const double step = std::min(ms, idle <= 0 ? FRAME_MS : std::min(idle, App::MAX_SLEEP_MS));
        app_->clock().advance(step);
        app_->step();
        ms -= step;
        ++steps;
    }
    return steps;
}

void Harness::touchDown(float x, float y, TouchId id) {
    app_->injectTouch(TouchPhase::Began, id, x, y);
}
void Harness::touchMove(float x, float y, TouchId id) {
    app_->injectTouch(TouchPhase::Moved, id, x, y);
}
void Harness::touchUp(float x, float y, TouchId id) {
    app_->injectTouch(TouchPhase::Ended, id, x, y);
}
void Harness::touchCancel(float x, float y, TouchId id) {
    app_->injectTouch(TouchPhase::Cancelled, id, x, y);
}

void Harness::tap(float x, float y) {
    touchDown(x, y);
    frame();
    touchUp(x, y);
    frame();
}

void Harness::drag(float x1, float y1, float x2, float y2, double ms) {
    touchDown(x1, y1);
    // At least one step, so the division below is never by zero. 40 ms gives 2 moves, 20 ms apart.
    const int steps = std::max(1, static_cast<int>(ms / FRAME_MS));
    for (int i = 1; i <= steps; ++i) {
        advance(ms / steps);
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    touchUp(x2, y2);
    frame();
}

void Harness::key(const std::string& name) {
    app_->injectKey(name, KeyPhase::Down);
    app_->injectKey(name, KeyPhase::Up);
}

void Harness::render() {
    app_->render();
    SDL_Renderer* r = app_->renderer();
    SDL_GetRendererOutputSize(r, &width_, &height_);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // A failed read leaves pixels_ empty, which pixel() answers with transparent black.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), width_ * 4) != 0)
        pixels_.clear();
}

Harness::Rgba Harness::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {};
    // Pixels lie row by row: at width 4, (1, 2) is entry 9.
    const std::uint32_t p =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
}

Harness::Rgba Harness::pixelAt(float contentX, float contentY) const {
    const Vec2 p = app_->letterbox().toPixels({contentX, contentY});
    // floor, not a plain cast: -0.5 must become -1, outside the picture, where a cast would give
    // 0.
    return pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool Harness::screenshot(const std::string& path, std::string* error) {
    return app_->saveScreenshot(path, error);
}

namespace {

// Visits a parent before its children. A cached picture is not searched as a group, so its content
// needs a branch of its own.
void walk(DisplayObject& object, const std::function<void(DisplayObject&)>& visit) {
    visit(object);
    if (auto* group = dynamic_cast<Group*>(&object)) {
        for (std::size_t i = 0; i < group->numChildren(); ++i) walk(group->child(i), visit);
    } else if (auto* picture = dynamic_cast<CachedPicture*>(&object)) {
        walk(picture->content(), visit);
    }
}

}  // namespace

std::vector<Text*> textObjectsUnder(DisplayObject& root) {
    std::vector<Text*> out;
    walk(root, [&out](DisplayObject& o) {
        if (auto* t = dynamic_cast<Text*>(&o)) out.push_back(t);
    });
    return out;
}

std::vector<Text*> Harness::texts() {
    return textObjectsUnder(app_->root());
}

Text* Harness::findText(std::string_view content) {
    // The whole text must match; when several do, the first in walk order wins.
    for (Text* t : texts())
        if (t->text() == content) return t;
    return nullptr;
}

DisplayObject* Harness::findByName(std::string_view name) {
    return app_->root().findByName(name);
}

}  // namespace spectra::engine
