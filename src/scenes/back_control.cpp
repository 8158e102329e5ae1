// The back control.
#include "scenes/back_control.h"

#include "engine/image.h"
#include "scenes/screen_flow.h"

namespace spectra::scenes {

void addBackArrowBackground(GameContext& context, engine::Group& group) {
    if (const auto background = context.theme().GetThemeImage("background.backbutton")) {
        group.add<engine::Image>(*background, 360.0f, 570.0f).setPosition(context.centerX(), context.centerY());
    }
}

engine::Rectangle& addBackControl(GameContext& context, engine::Group& group) {
    auto& area = group.add<engine::Rectangle>(BACK_CONTROL_WIDTH, BACK_CONTROL_HEIGHT);
    area.name = "backControl";
    area.x = context.centerX() - BACK_CONTROL_LEFT_OF_CENTER;
    area.y = context.centerY() + BACK_CONTROL_BELOW_CENTER;
    // All but invisible, yet it still takes touches.
    area.alpha = 0.01f;
    area.fillColor = engine::BLACK;
    area.setOnTouch([&context](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::Ended) return false;
        if (context.scenes().isTransitioning()) return true;
        goBackToMenu(context);
        return true;
    });
    return area;
}

void goBackToMenu(GameContext& context) {
    finishScreen(context, Outcome::Back);
}

}  // namespace spectra::scenes
