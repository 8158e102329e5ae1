// Screen changes and the navigation flag.
#include "scenes/navigator.h"

#include <utility>

namespace spectra::scenes {

Navigator::Navigator(engine::SceneManager& scenes, DebugLog& log, std::function<void()> click)
    : scenes_(scenes), log_(log), click_(std::move(click)) {}

bool Navigator::change(const std::string& name, const Transition& how,
                       engine::SceneManager::Arrival arrival) {
    if (how.click && click_) click_();
    // Set once: the flag may still stand from the change that led here (the intro, loading).
    if (!isNavigating_) setNavigating(true);
    return scenes_.goTo(name, how.fadeMs, std::move(arrival));
}

void Navigator::arrived() {
    setNavigating(false);
}

void Navigator::setNavigating(bool value) {
    isNavigating_ = value;
    log_.write(std::string("Is Navigating: ") + (value ? "true" : "false"));
}

}  // namespace spectra::scenes
