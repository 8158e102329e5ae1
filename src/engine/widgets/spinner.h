// The busy spinner: a phone's spinning activity indicator, and the one process-wide instance of it that
// stays above every screen while the game waits.
#pragma once

#include <array>
#include <memory>

#include "engine/app.h"

namespace spectra::engine {

class Rectangle;

struct SpinnerStyle {
    double spinTimeMs = 1000;  // one turn
    bool backing = true;       // a dark rounded square behind the spokes, so it shows on any screen
};

// Its position is its centre. Takes no touches.
class Spinner : public Group {
  public:
    static constexpr int SPOKES = 12;

    Spinner(App& app, SpinnerStyle style = {});

    void start();
    void stop();
    bool isSpinning() const { return spinning_; }
    // Which spoke leads at present (0 at the top, clockwise).
    int leadingSpoke() const { return leading_; }

  private:
    void frame(double now);

    App& app_;
    SpinnerStyle style_;
    std::array<Rectangle*, SPOKES> spokes_{};
    bool spinning_ = false;
    double startedAt_ = 0;
    int leading_ = 0;
    Subscription frameListener_;
};

// At most one spinner, on the app's overlay, so screen changes pass beneath it.
class BusyIndicator {
  public:
    explicit BusyIndicator(App& app, SpinnerStyle style = {});
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;

    // Places and starts the spinner; false (and nothing made) when one is already shown.
    bool show(float x, float y);
    // Stops and removes it; false when none is shown.
    bool hide();
    bool isShown() const { return spinner_.get() != nullptr; }
    Spinner* spinner() const { return static_cast<Spinner*>(spinner_.get()); }

  private:
    App& app_;
    SpinnerStyle style_;
    ObjectRef spinner_;
};

}  // namespace spectra::engine
