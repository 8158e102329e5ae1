// Named screens with create, show, hide and destroy, and fades between them. Hidden scenes are kept
// (their views invisible) until removed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/clock.h"
#include "engine/display.h"

namespace spectra::engine {

enum class ScenePhase { Will, Did };

// A screen. Its view is a group in the scene layer, built in create() and kept while hidden.
class Scene {
  public:
    virtual ~Scene() = default;

    Group& view() { return *view_; }
    const std::string& name() const { return name_; }

    virtual void create() {}
    // Will: about to fade in (it is visible at opacity 0); Did: fully shown.
    virtual void show(ScenePhase /*phase*/) {}
    // Will: about to fade out; Did: gone from the screen.
    virtual void hide(ScenePhase /*phase*/) {}
    // Before the scene and its view are discarded.
    virtual void destroy() {}

  private:
    friend class SceneManager;
    Group* view_ = nullptr;
    std::string name_;
};

class SceneManager {
  public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    // Hands a visit what it needs: called on the scene before create() when it is built for this
    // visit, else before its show(Will).
    using Arrival = std::function<void(Scene&)>;

    SceneManager(Group& layer, const Clock& clock);
    ~SceneManager();

    // Registers how to build a scene; replaces an earlier factory of that name.
    void add(const std::string& name, Factory factory);
    bool has(const std::string& name) const { return factories_.count(name) != 0; }

    // Builds the scene if it is not kept, then: new create (if built now), old hide Will, new show Will,
    // the old view fades out in the first half of fadeMs and the new one in during the second half, old
    // hide Did, new show Did. With fadeMs 0 all of it happens before goTo returns. A request during a
    // fade runs when that fade ends (the latest request wins, with its arrival). False for an
    // unknown name or the current scene.
    bool goTo(const std::string& name, double fadeMs = 0, Arrival arrival = {});

    // Destroys a kept hidden scene; the current scene cannot be removed.
    bool remove(const std::string& name);
    // Destroys every scene but the current one.
    void removeHidden();
    // Destroys every scene, the current one too, without hide events: for shutting down.
    void removeAll();

    const std::string& current() const { return current_; }
    // The scene on screen, or null before the first change.
    Scene* currentScene() const { return find(current_); }
    Scene* find(const std::string& name) const;
    bool isTransitioning() const { return fade_.has_value(); }
    // In the second half of a fade: the screen that comes is on its way in.
    bool isFadingIn() const { return fade_ && clock_.now() >= fade_->start + fade_->duration / 2; }

    // Moves a running fade on; the app calls it every frame.
    void update(double now);

  private:
    struct Fade {
        std::string from;
        std::string to;
        double start = 0;
        double duration = 0;
    };
    struct Pending {
        std::string name;
        double fadeMs = 0;
        Arrival arrival;
    };
    Scene* build(const std::string& name, const Arrival& arrival);
    void finish();
    void destroy(const std::string& name);

    Group& layer_;
    const Clock& clock_;
    std::unordered_map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<Scene>> scenes_;
    std::string current_;
    std::optional<Fade> fade_;
    std::optional<Pending> pending_;
    bool changing_ = false;  // inside the events of a change: requests wait for it
};

}  // namespace spectra::engine
