// A menu button: a rounded box with its label that lights up while pressed and acts when the
// touch that pressed it ends on it. A disabled one is dimmed and takes no touches.
#pragma once

#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/display.h"
#include "engine/shapes.h"
#include "kit/enabled_control.h"
#include "kit/text_group.h"
#include "scenes/game_context.h"

namespace spectra::scenes {

struct MenuButtonLook {
    engine::Color text;   // outline and label
    engine::Color fill;   // the box
    engine::Color touch;  // outline and label while pressed
    std::string font;
    // The menu's own size; other screens use the same button smaller.
    float width = 120;
    float height = 30;
    float labelSize = 19;
};

class MenuButton : public engine::Group {
  public:
    static constexpr float CORNER_RADIUS = 8;
    static constexpr float OUTLINE_WIDTH = 2;
    static constexpr float BOX_ALPHA = 0.75f;
    static constexpr float LABEL_MARGIN = 6;

    MenuButton(GameContext& context, const std::string& label, const MenuButtonLook& look,
               std::function<void()> action);

    engine::Rectangle& box() { return *box_; }
    kit::TextGroup& label() { return *label_; }
    bool isPressed() const { return pressed_; }
    bool isEnabled() const { return enabled_.isEnabled(); }
    void setEnabled(bool enabled) { enabled_.setEnabled(enabled); }

  private:
    bool onTouch(const engine::TouchEvent& event);
    bool isInside(const engine::TouchEvent& event) const;
    void setLit(bool lit);

    GameContext& context_;
    MenuButtonLook look_;
    std::function<void()> action_;
    engine::Rectangle* box_ = nullptr;
    kit::TextGroup* label_ = nullptr;
    bool pressed_ = false;
    kit::EnabledControl enabled_;
};

}  // namespace spectra::scenes
