// Twelve spokes whose brightness runs round in steps, as the phones draw their busy indicator.
#include "engine/widgets/spinner.h"

#include <cmath>

#include "engine/shapes.h"

namespace spectra::engine {

namespace {

constexpr float SPOKE_WIDTH = 3.2f;
constexpr float SPOKE_LENGTH = 9;
constexpr float SPOKE_RADIUS = 10.5f;  // from the centre to the middle of a spoke
constexpr float BACKING_SIZE = 62;
constexpr float DIMMEST = 0.22f;

}  // namespace

Spinner::Spinner(App& app, SpinnerStyle style) : app_(app), style_(style) {
    name = "spinner";
    if (style_.backing) {
        auto& backing = add<Rectangle>(BACKING_SIZE, BACKING_SIZE, 12);
        backing.fillColor = Color{0.05f, 0.05f, 0.06f, 0.72f};
    }
    for (int i = 0; i < SPOKES; ++i) {
        const double angle = i * 360.0 / SPOKES;
        const double radians = angle * 3.14159265358979323846 / 180.0;
        auto& spoke = add<Rectangle>(SPOKE_WIDTH, SPOKE_LENGTH, SPOKE_WIDTH / 2);
        spoke.fillColor = WHITE;
        spoke.rotation = static_cast<float>(angle);
        spoke.setPosition(static_cast<float>(std::sin(radians) * SPOKE_RADIUS),
                          static_cast<float>(-std::cos(radians) * SPOKE_RADIUS));
        spokes_[static_cast<std::size_t>(i)] = &spoke;
    }
    frameListener_ = app_.addFrameListener([this](double now) { frame(now); });
    frame(app_.now());
}

void Spinner::start() {
    if (spinning_) return;
    spinning_ = true;
    startedAt_ = app_.now();
    frame(app_.now());
}

void Spinner::stop() {
    spinning_ = false;
}

void Spinner::frame(double now) {
    if (spinning_ && style_.spinTimeMs > 0) {
        const double turns = (now - startedAt_) / style_.spinTimeMs;
        // A hair of slack so that a whole number of steps, summed from frames, lands on its step.
        const double steps = turns * SPOKES + 1e-6;
        leading_ = static_cast<int>(std::fmod(std::floor(steps), SPOKES));
        app_.requestFrame((std::floor(steps) + 1 - steps) * style_.spinTimeMs / SPOKES);
    }
    // The leading spoke is brightest and those behind it fade, so the light seems to run round.
    for (int i = 0; i < SPOKES; ++i) {
        const int behind = (leading_ - i + SPOKES) % SPOKES;
        spokes_[static_cast<std::size_t>(i)]->alpha =
            1.0f - (1.0f - DIMMEST) * static_cast<float>(behind) / static_cast<float>(SPOKES - 1);
    }
}

BusyIndicator::BusyIndicator(App& app, SpinnerStyle style) : app_(app), style_(style) {}

BusyIndicator::~BusyIndicator() {
    hide();
}

bool BusyIndicator::show(float x, float y) {
    if (isShown()) return false;
    auto spinner = std::make_unique<Spinner>(app_, style_);
    spinner->setPosition(x, y);
    spinner->start();
    spinner_ = spinner->ref();
    app_.overlay().insert(std::move(spinner));
    return true;
}

bool BusyIndicator::hide() {
    Spinner* shown = spinner();
    if (shown == nullptr) return false;
    shown->stop();
    shown->removeSelf();
    spinner_ = ObjectRef();
    return true;
}

}  // namespace spectra::engine
