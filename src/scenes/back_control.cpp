// The back control.
#include "scenes/back_control.h"

#include "engine/image.h"
#include "scenes/screen_flow.h"

namespace spectra::scenes {

void addBackArrowBackground(GameContext& context, engine::Group& group) {
    // A theme without this image leaves the arrow undrawn, while addBackControl still adds its
    // touch area.
    if (const auto background = context.theme().GetThemeImage("background.backbutton")) {
        group.add<engine::Image>(*background, 360.0f, 570.0f).setPosition(context.centerX(), context.centerY());
    }
}

engine::Rectangle& addBackControl(GameContext& context, engine::Group& group, std::function<void()> action) {
    auto& area = group.add<engine::Rectangle>(BACK_CONTROL_WIDTH, BACK_CONTROL_HEIGHT);
    area.name = "backControl";
    area.x = context.centerX() - BACK_CONTROL_LEFT_OF_CENTER;
    area.y = context.centerY() + BACK_CONTROL_BELOW_CENTER;
    // Not drawn, yet it takes touches.
    area.alpha = 0;
    area.isHitTestable = true;
    // The default must be set before action is moved into the handler below. It holds the context
    // by reference, so the context must outlive the group.
    if (!action) action = [&context] { goBackToMenu(context); };
    area.setOnTouch([&context, action = std::move(action)](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::Ended) return false;
        // During a transition the touch still returns true but runs nothing, so a second tap
        // cannot start another change of screen.
        if (!context.scenes().isTransitioning()) action();
        return true;
    });
    return area;
}

void goBackToMenu(GameContext& context) {
    finishScreen(context, Outcome::Back);
}

}  // namespace spectra::scenes
