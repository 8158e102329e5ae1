// The advert manager: asks the ad configuration service once per run which ad unit this app, store
// and kind of device use, and drives the ad network's banner with it. Without an answer naming a
// unit the game runs without adverts until the next start.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/debug_log.h"
#include "engine/device.h"
#include "engine/geometry.h"
#include "engine/net/http_client.h"
#include "engine/subscription.h"
#include "services/ad_facility.h"

namespace spectra::services {

inline constexpr const char* AD_NETWORK = "admob";

// The query values of the configuration request for one kind of device.
struct AdRequest {
    int appid = 1;
    std::string market;
    std::string devicetype;

    friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

// Android devices (Kindle Fire and Nook included) ask for the Android store's phone unit, an iPad for
// the iPad unit, other Apple devices for the phone unit; anything else (the desktop) asks nothing.
std::optional<AdRequest> adRequestFor(const engine::DeviceFacts& device);

// The first entry of the reply's Setup list.
struct AdConfiguration {
    std::string UnitId;
};

class AdManager {
  public:
    // Where the visible screen's top left corner lies in content units (left of and above the content
    // area when the letterbox shows bars).
    using ScreenOrigin = std::function<engine::Vec2()>;

    // baseUrl is the service's address ending in "/services/" (serviceBaseUrl); empty sends
    // nothing. Without a screen origin the banner goes to the content area's corner.
    AdManager(engine::HttpClient& http, std::string baseUrl, DebugLog& log, AdFacility& ads,
              ScreenOrigin screenOrigin = {});
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // Starts the configuration request and returns at once; the reply arrives through the HTTP
    // client's pump.
    void init(int applicationNumber, std::string_view market, std::string_view deviceType);
    // init with the row that fits the device; a device with none sends nothing.
    void initForDevice(const engine::DeviceFacts& device);

    // Both do nothing until a configuration has arrived.
    void showAd();
    void hideAd();

    bool configured() const { return configured_; }
    const std::optional<AdConfiguration>& configuration() const { return configuration_; }
    bool bannerNetworkReady() const { return bannerNetworkReady_; }

    // What the ad network reports: errors go to the debug log, nothing else matters.
    void onAdEvent(const AdEvent& event);

  private:
    void accept(const engine::HttpResponse& reply);
    bool holdsConfiguration() const { return configured_ && configuration_.has_value(); }

    engine::HttpClient& http_;
    std::string baseUrl_;
    DebugLog& log_;
    AdFacility& ads_;
    ScreenOrigin screenOrigin_;
    bool configured_ = false;
    std::optional<AdConfiguration> configuration_;
    bool bannerNetworkReady_ = false;
    engine::Subscription configurationRequest_;
    // Ad events that arrive after this manager is gone do nothing.
    engine::Lifeline life_;
};

}  // namespace spectra::services
