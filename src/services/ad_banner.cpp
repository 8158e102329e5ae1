// The simulator's banner placeholder and the choice between it and the real banner.
#include "services/ad_banner.h"

#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::services {

// Picks the drawn placeholder or the manager's banner from the device facts. The height reserved
// for layout comes from those same facts, not from the manager's state, so it is already known
// before a configuration arrives.
engine::Group& drawAdPlaceholder(engine::App& app, const std::string& font) {
    auto& box = app.overlay().add<engine::Group>();
    box.name = AD_PLACEHOLDER_NAME;
    box.setPosition(app.centerX(), 0);

    auto& frame = box.add<engine::Rectangle>(AD_PLACEHOLDER_WIDTH, AD_PLACEHOLDER_HEIGHT);
    frame.setPosition(0, AD_PLACEHOLDER_HEIGHT / 2);
    frame.fillColor = engine::BLACK;
    frame.strokeColor = engine::WHITE;
    frame.strokeWidth = 1;

    engine::TextStyle style;
    style.font = font;
    style.fontSize = AD_PLACEHOLDER_FONT_SIZE;
    style.color = engine::WHITE;
    auto& label = box.add<engine::Text>(AD_PLACEHOLDER_TEXT, style);
    label.setPosition(0, AD_PLACEHOLDER_HEIGHT / 2);
    return box;
}

AdManager::ScreenOrigin visibleScreenOrigin(const engine::App& app) {
    // Holds the app by reference, so the app must outlive the function; the letterbox is read at
    // each call, not once here.
    return [&app] { return app.letterbox().toContent({0, 0}); };
}

float advertBandBottom(const engine::DeviceFacts& device) {
    // The || binds tighter than the ?:, so either condition alone reserves the height.
    return device.isSimulator || adRequestFor(device) ? AD_PLACEHOLDER_HEIGHT : 0;
}

void showAd(engine::App& app, AdManager& ads, const std::string& font) {
    if (app.device().isSimulator) {
        drawAdPlaceholder(app, font);
    } else {
        ads.showAd();
    }
}

}  // namespace spectra::services
