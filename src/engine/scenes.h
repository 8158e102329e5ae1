// Named screens with create, show, hide and destroy, parameters for the next screen, and fades
// between them. Hidden scenes are kept (their views invisible) until removed.
#pragma once

#include <any>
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

// Values handed to the next scene by name: params.set("isNewGame", true); params.get<bool>("isNewGame").
class SceneParams {
  public:
    template <class T>
    SceneParams& set(const std::string& key, T value) {
        values_[key] = std::move(value);
        return *this;
    }
    // Null when absent or of another type.
    template <class T>
    const T* get(const std::string& key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

  private:
    std::unordered_map<std::string, std::any> values_;
};

enum class ScenePhase { Will, Did };

// A screen. Its view is a group in the scene layer, built in create() and kept while hidden.
class Scene {
  public:
    virtual ~Scene() = default;

    Group& view() { return *view_; }
    const std::string& name() const { return name_; }

    virtual void create(const SceneParams& /*params*/) {}
    // Will: about to fade in (it is visible at opacity 0); Did: fully shown.
    virtual void show(ScenePhase /*phase*/, const SceneParams& /*params*/) {}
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

    SceneManager(Group& layer, const Clock& clock);
    ~SceneManager();

    // Registers how to build a scene; replaces an earlier factory of that name.
    void add(const std::string& name, Factory factory);
    bool has(const std::string& name) const { return factories_.count(name) != 0; }

    // Builds the scene if it is not kept, then: new create (if built now), old hide Will, new show Will,
    // the old view fades out in the first half of fadeMs and the new one in during the second half, old
    // hide Did, new show Did. With fadeMs 0 all of it happens before goTo returns. A request during a
    // fade runs when that fade ends (the latest request wins). False for an unknown name or the
    // current scene.
    bool goTo(const std::string& name, double fadeMs = 0, SceneParams params = {});

    // Destroys a kept hidden scene; the current scene cannot be removed.
    bool remove(const std::string& name);
    // Destroys every scene but the current one.
    void removeHidden();
    // Destroys every scene, the current one too, without hide events: for shutting down.
    void removeAll();

    const std::string& current() const { return current_; }
    Scene* find(const std::string& name) const;
    bool isTransitioning() const { return fade_.has_value(); }

    // Moves a running fade on; the app calls it every frame.
    void update(double now);

  private:
    struct Fade {
        std::string from;
        std::string to;
        double start = 0;
        double duration = 0;
        SceneParams params;
    };
    struct Pending {
        std::string name;
        double fadeMs = 0;
        SceneParams params;
    };
    Scene* build(const std::string& name, const SceneParams& params);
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
