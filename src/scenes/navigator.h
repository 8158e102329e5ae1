// The one way to change screen: the click when asked for, the navigation flag, and the fade to a
// screen with the parameters of its own type.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "core/debug_log.h"
#include "engine/scenes.h"
#include "scenes/screen.h"

namespace spectra::scenes {

struct Transition {
    double fadeMs = 0;
    bool click = false;  // the button click, for a control that has not already played it
};

class Navigator {
  public:
    Navigator(engine::SceneManager& scenes, DebugLog& log, std::function<void()> click);

    // To screen S (a Screen<S::Params> with S::NAME). False when the screen manager refuses it (an
    // unknown screen, or the current one); a change asked for during a fade waits for it to end.
    template <class S>
    bool goTo(Transition how = {}, typename S::Params params = {}) {
        engine::SceneManager::Arrival arrival;
        if constexpr (!std::is_same_v<typename S::Params, NoParams>) {
            // Whatever stands under the name receives them if it takes this type (a test may put a
            // recorder of its own there).
            arrival = [params = std::move(params)](engine::Scene& scene) {
                if (auto* screen = dynamic_cast<Screen<typename S::Params>*>(&scene))
                    screen->params_ = params;
            };
        }
        return change(S::NAME, how, std::move(arrival));
    }

    // True from the moment a screen change is asked for until a screen that takes the back key is
    // fully shown; the back key does nothing while it is set. It starts set.
    bool isNavigating() const { return isNavigating_; }
    // A screen that takes the back key is fully shown.
    void arrived();

  private:
    bool change(const std::string& name, const Transition& how, engine::SceneManager::Arrival arrival);
    void setNavigating(bool value);

    engine::SceneManager& scenes_;
    DebugLog& log_;
    std::function<void()> click_;
    bool isNavigating_ = true;
};

}  // namespace spectra::scenes
