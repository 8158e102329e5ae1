// The process-wide showAd, and the box the development simulator draws where the banner would be.
#pragma once

#include <string>

#include "engine/app.h"
#include "engine/display.h"
#include "services/ad_manager.h"

namespace spectra::services {

inline constexpr float AD_PLACEHOLDER_WIDTH = 320;
inline constexpr float AD_PLACEHOLDER_HEIGHT = 50;
inline constexpr float AD_PLACEHOLDER_FONT_SIZE = 16;
inline constexpr const char* AD_PLACEHOLDER_TEXT = "Ad Goes Here";
inline constexpr const char* AD_PLACEHOLDER_NAME = "adPlaceholder";

// A black box with a white outline and "Ad Goes Here", centred at the top of the content area on the
// overlay, so it stays above every screen. Every call adds another box.
engine::Group& drawAdPlaceholder(engine::App& app, const std::string& font);

// Where the app's visible screen begins in content units, for the banner's corner: left of and above
// the content area by the letterbox bars.
AdManager::ScreenOrigin visibleScreenOrigin(const engine::App& app);

// How far down from the top of the content area a banner may reach: the placeholder's height where
// the simulator draws one or a device can be given a banner, 0 where none is ever shown. Screens keep
// their titles and controls below it.
float advertBandBottom(const engine::DeviceFacts& device);

// In the simulator draws the placeholder (with or without a configuration); on a device asks the
// manager for its banner.
void showAd(engine::App& app, AdManager& ads, const std::string& font);

}  // namespace spectra::services
