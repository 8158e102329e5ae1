// Display objects, groups, deferred removal and hit testing.
#include "engine/display.h"

#include <algorithm>
#include <cstring>

#include "engine/render.h"

namespace spectra::engine {

namespace {

// Objects taken out by removeSelf or clear, kept alive until the handler that removed them returned;
// process-wide, as one app runs at a time.
std::vector<std::unique_ptr<DisplayObject>>& removedObjects() {
    static std::vector<std::unique_ptr<DisplayObject>> removed;
    return removed;
}

}  // namespace

void Fingerprint::add(float f) {
    std::uint32_t bits = 0;
    // Hashes the exact bits, so 0 and -0 count as different; the cost is at most a redraw that
    // shows nothing new.
    std::memcpy(&bits, &f, sizeof bits);
    add(static_cast<std::uint64_t>(bits));
}

void Fingerprint::add(std::string_view text) {
    // The length goes in first so that neighbouring texts keep their border: "ab" then "c" feeds
    // other values than "a" then "bc".
    add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) value_ = (value_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
}

// The token holds this object's address and is shared with each ObjectRef made by ref(). The
// destructor writes null into it, so references that live longer read null instead of a dangling
// pointer.
DisplayObject::DisplayObject() : self_(std::make_shared<DisplayObject*>(this)) {}

DisplayObject::~DisplayObject() {
    *self_ = nullptr;
}

Affine DisplayObject::localTransform() const {
    // Applied from right to left: scale about the anchor point, then rotate, then move to the
    // position in the parent.
    return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    for (const Group* p = parent_; p != nullptr; p = p->parent()) t = p->localTransform() * t;
    return t;
}

Bounds DisplayObject::contentBounds() const {
    return contentTransform().apply(localBounds());
}

bool DisplayObject::removeSelf() {
    if (parent_ == nullptr) return false;
    auto owned = parent_->remove(*this);
    // remove() has already cleared parent_, so a second removeSelf before the flush returns false.
    // Until the flush the object is alive and its ObjectRefs still find it.
    removedObjects().push_back(std::move(owned));
    return true;
}

DisplayObject* DisplayObject::findByName(std::string_view wanted) {
    return name == wanted ? this : nullptr;
}

void DisplayObject::fingerprint(Fingerprint& f) const {
    // Visibility is not added here because Group::fingerprint records whether each child shows.
    for (const float v : {x, y, rotation, xScale, yScale, alpha, anchorX, anchorY}) f.add(v);
}

void SizedObject::fingerprint(Fingerprint& f) const {
    DisplayObject::fingerprint(f);
    f.add(width);
    f.add(height);
}

void DisplayObject::flushRemoved() {
    // Destroying a group may remove more objects (its destructor runs children's), so loop until empty.
    while (!removedObjects().empty()) {
        // The batch is moved out before it is destroyed, so a destructor that removes more objects
        // adds to the emptied list and not to the vector being torn down.
        auto batch = std::move(removedObjects());
        removedObjects().clear();
        batch.clear();
    }
}

Bounds SizedObject::localBounds() const {
    // The anchor point is (0, 0): a width of 50 with anchorX 0.5 runs from -25 to 25.
    const float left = -anchorX * width;
    const float top = -anchorY * height;
    return {left, top, left + width, top + height};
}

Group::~Group() {
    // The children are destroyed after this body, so their parent_ must not point at a group that
    // is already going away.
    for (auto& c : children_) c->parent_ = nullptr;
}

void Group::insertObject(std::size_t index, std::unique_ptr<DisplayObject> child) {
    if (!child) return;
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::unique_ptr<DisplayObject> Group::remove(DisplayObject& child) {
    const auto at = indexOf(child);
    if (!at) return nullptr;
    // Ownership leaves the vector before the erase, which would otherwise destroy the child.
    auto owned = std::move(children_[*at]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(*at));
    owned->parent_ = nullptr;
    return owned;
}

void Group::clear() {
    for (auto& c : children_) {
        c->parent_ = nullptr;
        removedObjects().push_back(std::move(c));
    }
    children_.clear();
}

void Group::toFront(DisplayObject& child) {
    // The size is read after the removal, so the index is the new end. An object that is not a
    // child here is left alone.
    if (auto owned = remove(child)) insertObject(children_.size(), std::move(owned));
}

void Group::toBack(DisplayObject& child) {
    if (auto owned = remove(child)) insertObject(0, std::move(owned));
}

std::optional<std::size_t> Group::indexOf(const DisplayObject& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return i;
    return std::nullopt;
}

Bounds Group::localBounds() const {
    std::optional<Bounds> all;
    for (const auto& c : children_) {
        if (!c->isVisible) continue;
        const Bounds own = c->localBounds();
        // An empty child is skipped, since its point would stretch the union towards a place where
        // nothing is drawn.
        if (own.isEmpty()) continue;
        const Bounds b = c->localTransform().apply(own);
        all = all ? all->united(b) : b;
    }
    Bounds out = all.value_or(Bounds{});
    if (clip) out = out.intersected(*clip);
    return out;
}

void Group::draw(RenderContext& context, const Affine& toPixels, float inherited) {
    if (clip) context.pushClip(toPixels.apply(*clip));
    for (std::size_t i = 0; i < children_.size(); ++i) {
        DisplayObject& c = *children_[i];
        // Opacity multiplies down the tree: 0.5 inherited and 0.8 own give 0.4. At 0 the whole
        // subtree is skipped.
        const float a = inherited * c.alpha;
        if (!c.isVisible || a <= 0) continue;
        c.draw(context, toPixels * c.localTransform(), a);
    }
    if (clip) context.popClip();
}

void Group::fingerprint(Fingerprint& f) const {
    DisplayObject::fingerprint(f);
    f.add(clip.has_value());
    if (clip)
        for (const float v : {clip->xMin, clip->yMin, clip->xMax, clip->yMax}) f.add(v);
    f.add(static_cast<std::uint64_t>(children_.size()));
    // What is hidden may change freely: only whether it shows counts.
    for (const auto& c : children_) {
        const bool shown = c->isVisible && c->alpha > 0;
        f.add(shown);
        if (shown) c->fingerprint(f);
    }
}

DisplayObject* Group::findByName(std::string_view wanted) {
    if (name == wanted) return this;
    for (auto& c : children_)
        if (DisplayObject* found = c->findByName(wanted)) return found;
    return nullptr;
}

namespace {

// Walks from the top down. Returns whether anything of the object lies under the point, so that a
// group takes the touch only where one of its children is.
bool collect(DisplayObject& object, const Affine& toContent, Vec2 point, bool forTap, bool parentShown,
             std::vector<ObjectRef>& out) {
    if (!object.isVisible) return false;
    const bool shown = parentShown && object.alpha > 0;
    const Affine t = toContent * object.localTransform();
    const bool wants = forTap ? static_cast<bool>(object.onTap()) : static_cast<bool>(object.onTouch());
    if (auto* group = dynamic_cast<Group*>(&object)) {
        const Vec2 local = t.inverted().apply(point);
        // A point outside the clip rules out the group and everything below it.
        if (group->clip && !group->clip->contains(local)) return false;
        bool under = false;
        // Counts down because the last child is on top. The call stands left of the ||, so lower
        // children are still visited after a hit and their handlers join the list.
        for (std::size_t i = group->numChildren(); i-- > 0;)
            under = collect(group->child(i), t, point, forTap, shown, out) || under;
        if (under && wants && (shown || object.isHitTestable)) out.push_back(object.ref());
        return under;
    }
    const Bounds box = object.localBounds();
    const bool under = !box.isEmpty() && box.contains(t.inverted().apply(point));
    if (under && wants && (shown || object.isHitTestable)) out.push_back(object.ref());
    // An unseen object that is not hit testable reports no hit, so it does not make its group take
    // the touch.
    return under && (shown || object.isHitTestable);
}

}  // namespace

std::vector<ObjectRef> hitTest(DisplayObject& root, Vec2 contentPoint, bool forTap) {
    std::vector<ObjectRef> out;
    // The root may sit inside a larger tree; collect adds the root's own transform, so only its
    // ancestors' goes in here.
    const Affine above = root.parent() ? root.parent()->contentTransform() : Affine{};
    collect(root, above, contentPoint, forTap, true, out);
    return out;
}

}  // namespace spectra::engine
