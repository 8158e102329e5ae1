// The platform's ad network as the game drives it: initialise it with an ad unit and a listener, show
// a banner at a point, hide what is on screen. A mobile build implements it over its ad SDK.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace spectra::services {

// What the ad network reports back; only errors matter to the game.
struct AdEvent {
    bool isError = false;
    std::string message;  // the network's own words
};

class AdFacility {
  public:
    using Listener = std::function<void(const AdEvent&)>;

    virtual ~AdFacility() = default;

    virtual void initialise(std::string_view network, const std::string& unitId, Listener listener) = 0;
    // x, y: where the banner's top left corner goes, in content units.
    virtual void showBanner(float x, float y, const std::string& unitId) = 0;
    virtual void hide() = 0;
};

// There is no ad network on the desktop: the calls are accepted and nothing is shown. The simulator
// draws its own placeholder instead (ad_placeholder.h).
class DesktopAdFacility final : public AdFacility {
  public:
    void initialise(std::string_view network, const std::string& unitId, Listener listener) override;
    void showBanner(float x, float y, const std::string& unitId) override;
    void hide() override;
};

}  // namespace spectra::services
