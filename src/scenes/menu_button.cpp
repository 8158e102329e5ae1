// The menu button's touch behaviour.
#include "scenes/menu_button.h"

#include <cmath>

namespace spectra::scenes {

// Draws a box with a label and turns the touches on it into calls of the action. A press lights
// both, takes the touch's focus and sets pressed_; each move relights or darkens them by where the
// finger is. A release or a cancel gives the focus back, and the action runs just for a release
// inside the box. The later phases test pressed_, so a touch that did not begin here changes
// nothing.
MenuButton::MenuButton(GameContext& context, const std::string& label, const MenuButtonLook& look,
                       std::function<void()> action)
    : context_(context), look_(look), action_(std::move(action)) {
    box_ = &add<engine::Rectangle>(look_.width, look_.height, CORNER_RADIUS);
    box_->fillColor = look_.fill;
    box_->strokeColor = look_.text;
    box_->strokeWidth = OUTLINE_WIDTH;
    box_->alpha = BOX_ALPHA;
    box_->setOnTouch([this](const engine::TouchEvent& event) { return onTouch(event); });
    label_ = &insert(context_.ui().newText(
        label, 0, 0, {.font = look_.font, .fontSize = look_.labelSize, .color = look_.text, .shadow = true}));
    // Our face runs wider than the one the buttons were laid out for: a label that would cross the
    // outline is scaled down to sit inside it.
    const float room = look_.width - 2 * LABEL_MARGIN;
    const float labelWidth = label_->mainText().width();
    // With the default width of 120 there is room for 108, so a label 135 wide is scaled by 0.8. A
    // narrower one keeps its size.
    if (labelWidth > room) label_->setScale(room / labelWidth);
    name = label;
    enabled_ = kit::EnabledControl(*this);
}

bool MenuButton::isInside(const engine::TouchEvent& event) const {
    const engine::Vec2 centre = contentTransform().apply(engine::Vec2{0, 0});
    return std::abs(event.x - centre.x) <= look_.width / 2 && std::abs(event.y - centre.y) <= look_.height / 2;
}

void MenuButton::setLit(bool lit) {
    const engine::Color colour = lit ? look_.touch : look_.text;
    box_->strokeColor = colour;
    label_->setFillColor(colour.r, colour.g, colour.b, colour.a);
}

bool MenuButton::onTouch(const engine::TouchEvent& event) {
    // A disabled button is out of play: not even the click.
    if (!enabled_.isEnabled()) return false;
    switch (event.phase) {
        case engine::TouchPhase::Began:
            pressed_ = true;
            context_.app().setFocus(box_, event.id);
            context_.playSound("click");
            setLit(true);
            return true;
        case engine::TouchPhase::Moved:
            // Sliding off darkens the button without ending the press; sliding back lights it
            // again.
            if (pressed_) setLit(isInside(event));
            return true;
        case engine::TouchPhase::Cancelled:
            if (pressed_) {
                pressed_ = false;
                context_.app().setFocus(nullptr, event.id);
                setLit(false);
            }
            return true;
        case engine::TouchPhase::Ended:
            if (!pressed_) return true;
            // The press is cleared before the action runs, so an action that changes screen or
            // disables the button finds it at rest.
            pressed_ = false;
            context_.app().setFocus(nullptr, event.id);
            setLit(false);
            if (isInside(event) && action_) action_();
            return true;
    }
    return false;
}

}  // namespace spectra::scenes
