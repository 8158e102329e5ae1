// The display list: objects with position, anchor, rotation, scale, opacity and visibility, and groups
// that own and compose them. Later children draw on top; an object's position is its anchor point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/input.h"

namespace spectra::engine {

class DisplayObject;
class Group;
class RenderContext;

// A running hash of everything that decides how the display list looks, so the loop can tell a frame
// that would show nothing new from one that must be drawn.
class Fingerprint {
  public:
    void add(std::uint64_t v) { value_ = (value_ ^ v) * 0x100000001b3ULL + (value_ >> 29); }
    void add(float f);
    void add(bool b) { add(static_cast<std::uint64_t>(b ? 1 : 2)); }
    void add(int i) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(i))); }
    void add(std::string_view text);
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A reference that turns null when its object is destroyed: for focus, tweens and callbacks that may
// outlive what they point at.
class ObjectRef {
  public:
    ObjectRef() = default;
    DisplayObject* get() const { return token_ ? *token_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

  private:
    friend class DisplayObject;
    explicit ObjectRef(std::shared_ptr<DisplayObject*> token) : token_(std::move(token)) {}
    std::shared_ptr<DisplayObject*> token_;
};

class DisplayObject {
  public:
    using TouchHandler = std::function<bool(const TouchEvent&)>;  // true: consumed
    using TapHandler = std::function<bool(const TapEvent&)>;

    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Plain properties, read every frame; set them freely.
    float x = 0;
    float y = 0;
    float rotation = 0;  // degrees, clockwise
    float xScale = 1;
    float yScale = 1;
    float alpha = 1;  // composes with the parents' opacity
    // Which point of the object's box is its position: (0, 0) top left, (1, 1) bottom right. Groups and
    // lines have no box and ignore it.
    float anchorX = 0.5f;
    float anchorY = 0.5f;
    bool isVisible = true;  // invisible objects and their children neither draw nor take touches
    // Objects at opacity 0 take no touches unless this is set (a transparent hit area).
    bool isHitTestable = false;
    std::string name;  // for lookup by findByName and the harness
    int tag = 0;       // a free number for the owner (a stack number, a site number)

    void setPosition(float px, float py) { x = px, y = py; }
    void setScale(float s) { xScale = yScale = s; }
    void setAnchor(float ax, float ay) { anchorX = ax, anchorY = ay; }

    Group* parent() const { return parent_; }
    ObjectRef ref() const { return ObjectRef(self_); }

    // A handler gets the touches that begin on the object (and, once it has the focus of a touch, all
    // that touch's later phases); returning true stops the touch there.
    void setOnTouch(TouchHandler handler) { onTouch_ = std::move(handler); }
    void setOnTap(TapHandler handler) { onTap_ = std::move(handler); }
    const TouchHandler& onTouch() const { return onTouch_; }
    const TapHandler& onTap() const { return onTap_; }

    // From own coordinates to the parent's.
    Affine localTransform() const;
    // From own coordinates to content units (through every ancestor up to the root of its tree).
    Affine contentTransform() const;
    // The box the object covers in its own coordinates; (0, 0) is its position.
    virtual Bounds localBounds() const = 0;
    // The box around the object in content units, as the player sees it.
    Bounds contentBounds() const;

    // Takes the object out of its parent and destroys it once the event or frame being handled is
    // over, so a handler may remove its own object. False when it has no parent.
    bool removeSelf();

    // Draws the object; toPixels maps its own coordinates to output pixels, alpha is the inherited opacity.
    virtual void draw(RenderContext& context, const Affine& toPixels, float opacity) = 0;
    virtual DisplayObject* findByName(std::string_view wanted);
    // Adds what decides the object's look (and its children's) to the fingerprint; a subclass adds its
    // own fields after the base's.
    virtual void fingerprint(Fingerprint& f) const;

    // Destroys what removeSelf and Group::clear took out. The app calls it after every event and frame;
    // code without an app (a unit test) may call it itself.
    static void flushRemoved();

  protected:
    DisplayObject();

  private:
    friend class Group;
    Group* parent_ = nullptr;
    std::shared_ptr<DisplayObject*> self_;
    TouchHandler onTouch_;
    TapHandler onTap_;
};

// An object with a box of its own: width by height around its anchor point.
class SizedObject : public DisplayObject {
  public:
    float width = 0;
    float height = 0;
    Bounds localBounds() const override;
    void fingerprint(Fingerprint& f) const override;

  protected:
    SizedObject(float w, float h) : width(w), height(h) {}
};

// Owns its children; its position is its origin and it has no size of its own (its bounds are its
// children's). Touches reach a group after the children under the point that did not consume them.
class Group : public DisplayObject {
  public:
    Group() = default;
    ~Group() override;

    // Adds on top; the child must not be owned elsewhere. Returns the child, now owned by the group.
    template <class T>
    T& insert(std::unique_ptr<T> child) {
        T& ref = *child;
        insertObject(children_.size(), std::move(child));
        return ref;
    }
    // Index 0 is the bottom; an index past the end adds on top.
    template <class T>
    T& insertAt(std::size_t index, std::unique_ptr<T> child) {
        T& ref = *child;
        insertObject(index, std::move(child));
        return ref;
    }
    // Makes and adds on top in one step: group.add<Image>("x.png", 32, 32).
    template <class T, class... Args>
    T& add(Args&&... args) {
        return insert(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Hands the child back to the caller (to move it elsewhere); null when it is not a child.
    std::unique_ptr<DisplayObject> remove(DisplayObject& child);
    // Removes every child; they are destroyed once the event or frame being handled is over.
    void clear();
    void toFront(DisplayObject& child);
    void toBack(DisplayObject& child);

    std::size_t numChildren() const { return children_.size(); }
    DisplayObject& child(std::size_t index) const { return *children_[index]; }
    std::optional<std::size_t> indexOf(const DisplayObject& child) const;

    // When set, children are drawn and touched only inside this box of the group's own coordinates
    // (an axis-aligned clip on the output: under rotation it clips to the rotated box's outer box).
    std::optional<Bounds> clip;

    Bounds localBounds() const override;
    void draw(RenderContext& context, const Affine& toPixels, float opacity) override;
    DisplayObject* findByName(std::string_view wanted) override;
    void fingerprint(Fingerprint& f) const override;

  private:
    void insertObject(std::size_t index, std::unique_ptr<DisplayObject> child);
    std::vector<std::unique_ptr<DisplayObject>> children_;
};

// Every object under a point of content units that may take it, topmost first (a group after its
// children). forTap lists objects with a tap handler, otherwise those with a touch handler.
std::vector<ObjectRef> hitTest(DisplayObject& root, Vec2 contentPoint, bool forTap);

}  // namespace spectra::engine
