// The screen manager and its fades.
#include "engine/scenes.h"

#include <SDL.h>

#include <algorithm>

namespace spectra::engine {

// Builds named scenes on demand, keeps them in a map and moves between them with a two-part fade.
// goTo() prepares both scenes and starts the fade, update() sets the opacities from the time, and
// finish() settles the result and starts a waiting request. One request can wait at a time, held
// back while a fade runs or scene events are being delivered.
SceneManager::SceneManager(Group& layer, const Clock& clock) : layer_(layer), clock_(clock) {}

SceneManager::~SceneManager() = default;

void SceneManager::add(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

Scene* SceneManager::find(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

Scene* SceneManager::build(const std::string& name, const Arrival& arrival) {
    if (Scene* kept = find(name)) {
        if (arrival) arrival(*kept);
        return kept;
    }
    auto it = factories_.find(name);
    if (it == factories_.end() || !it->second) return nullptr;
    std::unique_ptr<Scene> scene = it->second();
    if (!scene) return nullptr;
    scene->name_ = name;
    Group& view = layer_.add<Group>();
    view.name = name;
    view.isVisible = false;
    scene->view_ = &view;
    Scene* raw = scene.get();
    // The scene is stored, with its name and view set, before any of its own code runs, so the
    // arrival and create() can use view() and find() already returns it.
    scenes_[name] = std::move(scene);
    if (arrival) arrival(*raw);
    raw->create();
    return raw;
}

bool SceneManager::goTo(const std::string& name, double fadeMs, Arrival arrival) {
    if (!has(name) && !find(name)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "no scene named %s", name.c_str());
        return false;
    }
    if (fade_ || changing_) {
        // Overwrites an earlier waiting request. The test against the current scene comes later,
        // when the request is run.
        pending_ = Pending{name, fadeMs, std::move(arrival)};
        return true;
    }
    if (name == current_) return false;
    changing_ = true;
    Scene* next = build(name, arrival);
    if (next == nullptr) {
        changing_ = false;
        return false;
    }
    // On the first visit current_ is empty and there is normally no old scene, so the first half
    // of the fade shows only what lies behind the layer.
    Scene* old = find(current_);
    if (old) old->hide(ScenePhase::Will);
    // The new view stands on top of the kept ones, visible but transparent while the old one fades.
    layer_.toFront(next->view());
    next->view().isVisible = true;
    next->view().alpha = fadeMs > 0 ? 0 : 1;
    next->show(ScenePhase::Will);
    fade_ = Fade{current_, name, clock_.now(), std::max(0.0, fadeMs)};
    changing_ = false;
    if (fadeMs <= 0) finish();
    return true;
}

void SceneManager::update(double now) {
    if (!fade_) return;
    const double half = fade_->duration / 2;
    const double t = now - fade_->start;
    Scene* old = find(fade_->from);
    Scene* next = find(fade_->to);
    if (t >= fade_->duration) {
        finish();
        return;
    }
    // With a fade of 400, the old view is at 0.5 after 100 and the new one at 0.5 after 300; at
    // 200 both are at 0. A zero duration never gets here, as goTo() finishes it at once.
    if (t < half) {
        if (old) old->view().alpha = static_cast<float>(1 - t / half);
        if (next) next->view().alpha = 0;
    } else {
        if (old) old->view().alpha = 0;
        if (next) next->view().alpha = static_cast<float>((t - half) / half);
    }
}

void SceneManager::finish() {
    Fade f = std::move(*fade_);
    changing_ = true;
    if (Scene* old = find(f.from)) {
        old->view().isVisible = false;
        // Opacity is restored on the hidden view so that it is not left at the 0 of the fade.
        old->view().alpha = 1;
    }
    if (Scene* next = find(f.to)) next->view().alpha = 1;
    current_ = f.to;
    // The fade is cleared and current_ updated before the Did events, so they see the settled
    // state. A goTo() from them still waits, because changing_ is set.
    fade_.reset();
    if (Scene* old = find(f.from)) old->hide(ScenePhase::Did);
    if (Scene* next = find(f.to)) next->show(ScenePhase::Did);
    changing_ = false;
    if (pending_) {
        Pending p = std::move(*pending_);
        // Emptied before the call, since a goTo() without a fade re-enters finish().
        pending_.reset();
        goTo(p.name, p.fadeMs, std::move(p.arrival));
    }
}

void SceneManager::destroy(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> scene = std::move(it->second);
    // Taken out of the map first, so find() no longer returns the scene during its destroy(). The
    // view goes after that event, which may still use it.
    scenes_.erase(it);
    scene->destroy();
    scene->view().removeSelf();
}

bool SceneManager::remove(const std::string& name) {
    if (name == current_ || !find(name)) return false;
    if (fade_ && (fade_->from == name || fade_->to == name)) return false;
    destroy(name);
    return true;
}

void SceneManager::removeHidden() {
    // Names are copied because remove() erases from the map being walked.
    std::vector<std::string> names;
    for (const auto& [name, scene] : scenes_) names.push_back(name);
    for (const std::string& name : names) remove(name);
}

void SceneManager::removeAll() {
    // With no fade and no current name left, remove() has no reason to refuse the scenes that were
    // current or fading.
    pending_.reset();
    fade_.reset();
    current_.clear();
    removeHidden();
}

}  // namespace spectra::engine
