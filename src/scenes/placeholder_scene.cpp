// The stand-in screen.
#include "scenes/placeholder_scene.h"

#include "engine/image.h"
#include "scenes/back_control.h"

namespace spectra::scenes {

// Shows a themed background, a title and the back control, all built in create. show only clears
// the navigation flag, and only for a screen that takes the back key.
PlaceholderScene::PlaceholderScene(GameContext& context, std::string title, bool takesBackKey)
    : context_(context), title_(std::move(title)), takesBackKey_(takesBackKey) {}

void PlaceholderScene::create(const engine::SceneParams& /*params*/) {
    auto& group = view();
    // A theme without this image leaves the screen with no background, and the rest is still
    // built.
    if (const auto background = context_.theme().GetThemeImage("background.backbutton")) {
        auto& image = group.add<engine::Image>(*background, 360.0f, 570.0f);
        image.setPosition(context_.centerX(), context_.centerY());
    }
    const auto text = context_.theme().color("text");
    auto& title =
        group.insert(context_.ui().newText(title_, context_.centerX(), context_.centerY() - 168,
                                           context_.standardFont(), 25, text.r, text.g, text.b, true));
    title.name = "placeholderTitle";
    addBackControl(context_, group);
}

void PlaceholderScene::show(engine::ScenePhase phase, const engine::SceneParams& /*params*/) {
    // Waiting for Did keeps the flag set until the screen is fully shown.
    if (phase == engine::ScenePhase::Did && takesBackKey_) context_.SetIsNavigating(false);
}

}  // namespace spectra::scenes
