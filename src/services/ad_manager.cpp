// The ad configuration request, its reply, and the banner driven from it.
#include "services/ad_manager.h"

#include <utility>

#include "core/json_document.h"
#include "engine/net/url_encode.h"

namespace spectra::services {

namespace {

// Turns one HTTP reply into the ad unit that later banner calls use. A device is first matched to
// a request row, and init sends that row as a query. The reply comes back through accept, which
// stores a configuration only when every check passes and otherwise logs the reason. showAd and
// hideAd read that stored state, so before a usable reply they return without touching the ad
// facility.
constexpr const char* CONFIGURATION_PATH = "ads/getadnetworkbydevice";

// The configuration a reply names, or absent with the reason for the debug log.
std::optional<AdConfiguration> configurationOf(const std::string& body, std::string& why) {
    const auto value = decodeDocument(body);
    if (!value || !value->is_object()) {
        why = "the reply is not a JSON object";
        return std::nullopt;
    }
    const nlohmann::json* setup = findField(*value, "Setup");
    if (setup == nullptr || !setup->is_array()) {
        why = "the reply has no Setup list";
        return std::nullopt;
    }
    if (setup->empty()) {
        why = "no ad network is set up for this device";
        return std::nullopt;
    }
    // Only the front entry counts: if it lacks a usable UnitId, later entries are not tried.
    const nlohmann::json& first = setup->front();
    const auto unitId = first.is_object() ? readString(first, "UnitId") : std::nullopt;
    // An empty unit names no banner the network could show.
    if (!unitId || unitId->empty()) {
        why = "the first ad network has no UnitId";
        return std::nullopt;
    }
    return AdConfiguration{*unitId};
}

}  // namespace

// The iPad test must stay ahead of the general Apple one, or an iPad that also counts as Apple
// would ask for the "phone" unit instead of "ipad".
std::optional<AdRequest> adRequestFor(const engine::DeviceFacts& device) {
    if (device.isAndroidFamily()) return AdRequest{1, "androidappstore", "phone"};
    if (device.platform == "iPad") return AdRequest{1, "itunesappstore", "ipad"};
    if (device.isApple()) return AdRequest{1, "itunesappstore", "phone"};
    return std::nullopt;
}

AdManager::AdManager(engine::HttpClient& http, std::string baseUrl, DebugLog& log, AdFacility& ads,
                     ScreenOrigin screenOrigin)
    : http_(http),
      baseUrl_(std::move(baseUrl)),
      log_(log),
      ads_(ads),
      screenOrigin_(std::move(screenOrigin)) {}

void AdManager::init(int applicationNumber, std::string_view market, std::string_view deviceType) {
    if (baseUrl_.empty()) {
        log_.write("No ad service address in this build; no adverts this run");
        return;
    }
    // The path is joined on directly, so the base address has to bring its own trailing slash: one
    // ending in "/services/" gives "/services/ads/getadnetworkbydevice?" and then the query.
    const std::string url = baseUrl_ + CONFIGURATION_PATH + "?" +
                            engine::buildQuery({{"appid", std::to_string(applicationNumber)},
                                                {"market", std::string(market)},
                                                {"devicetype", std::string(deviceType)}});
    // The subscription is held in a member because the callback uses this manager when the reply
    // arrives, after init has returned.
    configurationRequest_ = http_.get(url, {{"Content-Type", "application/json"}},
                                      [this](const engine::HttpResponse& reply) { accept(reply); });
}

void AdManager::initForDevice(const engine::DeviceFacts& device) {
    const auto request = adRequestFor(device);
    if (!request) {
        log_.write("No adverts on " + device.platform);
        return;
    }
    init(request->appid, request->market, request->devicetype);
}

void AdManager::accept(const engine::HttpResponse& reply) {
    if (reply.isError) {
        log_.write("Unable to get the ad configuration: " + reply.errorMessage);
        return;
    }
    // A reply can arrive without a transport error and still carry a failing status, so its body
    // is parsed only past both checks.
    if (!reply.succeeded()) {
        log_.write("Unable to get the ad configuration: status " + std::to_string(reply.status));
        return;
    }
    std::string why;
    auto configuration = configurationOf(reply.body, why);
    if (!configuration) {
        log_.write("No adverts this run: " + why);
        return;
    }
    configuration_ = std::move(configuration);
    configured_ = true;
}

void AdManager::showAd() {
    if (!holdsConfiguration()) return;
    const std::string& unitId = configuration_->UnitId;
    // The network is initialised once, with the first banner; later calls go straight to
    // showBanner. The flag records that the call was made, not that the network reported success.
    if (!bannerNetworkReady_) {
        ads_.initialise(AD_NETWORK, unitId, life_.guard([this](const AdEvent& event) { onAdEvent(event); }));
        bannerNetworkReady_ = true;
    }
    // The origin is asked for again at each show, so the banner follows the screen's current
    // layout.
    const engine::Vec2 origin = screenOrigin_ ? screenOrigin_() : engine::Vec2{};
    ads_.showBanner(origin.x, origin.y, unitId);
}

void AdManager::hideAd() {
    if (!holdsConfiguration()) return;
    ads_.hide();
}

void AdManager::onAdEvent(const AdEvent& event) {
    if (event.isError) log_.write("Ad network error: " + event.message);
}

}  // namespace spectra::services
