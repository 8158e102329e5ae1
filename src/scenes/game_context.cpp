// The game context: modules made on first use, and the functions and flags a run shares.
#include "scenes/game_context.h"

#include <utility>

#include "services/ad_banner.h"
#include "services/market_code.h"
#include "services/service_site.h"

#ifndef SPECTRA_FEEDBACK_ADDRESS
#define SPECTRA_FEEDBACK_ADDRESS ""
#endif

namespace spectra::scenes {
namespace {

// How often a reply being waited for is looked for.
constexpr double REPLY_POLL_MS = 20;
// A desktop's link handler answers in its own time; a few looks a second are enough.
constexpr double HANDLER_POLL_MS = 200;

kit::Platform platformOf(const engine::DeviceFacts& device) {
    if (device.platform == "Kindle Fire") return kit::Platform::KindleFire;
    if (device.platform == "Nook") return kit::Platform::Nook;
    if (device.platform == "iOS") return kit::Platform::IOS;
    if (device.platform == "iPad") return kit::Platform::IPad;
    // The desktop plays by the Android rules: Escape is its back key.
    return kit::Platform::Android;
}

}  // namespace

std::string buildFeedbackAddress() {
    return SPECTRA_FEEDBACK_ADDRESS;
}

GameContext::GameContext(engine::App& app, GameOptions options)
    : app_(app),
      options_(std::move(options)),
      fonts_(kit::fontFacesFor(platformOf(app_.device()), app_.device().isSimulator)),
      serviceBaseUrl_(services::serviceBaseUrl(services::resolveServiceSite(options_.serviceSite))) {
    CoreConfig config;
    config.documentRoot = options_.documentRoot;
    config.resourceRoot = options_.resourceRoot;
    config.deviceIdentifier = engine::deviceIdentifier(options_.documentRoot.string());
    core_ = std::make_unique<CoreModules>(std::move(config), std::move(options_.core));
    // The audio device opens once the first frame is on screen; a sound asked for before is dropped.
    mixer_ = std::make_unique<engine::SoundMixer>(core_->log(), engine::SoundMixer::Opening::Later);
    kit_ = std::make_unique<kit::KitModules>(app_, core_->files(), core_->settings(), core_->log(), *mixer_);
    navigator_ = std::make_unique<Navigator>(app_.scenes(), core_->log(), [this] { playSound("click"); });
    // Web replies and finished submissions reach the game only from the loop.
    pumpListener_ = app_.addFrameListener([this](double) {
        // Sound and the network libraries load only once the first frame is on screen.
        if (app_.framesPresented() > 0) {
            mixer_->open();
            if (http_) http_->pump();
        }
        // Games submitted in an earlier run and not yet answered go without waiting for a Submit.
        if (!scores_ && !unsentLookedFor_) {
            unsentLookedFor_ = true;
            if (core_->files().FileExists(services::UNSENT_SCORES_FILE)) scoreManager();
        }
        if (scores_) scores_->pump();
        if (links_) links_->pump();
        // Replies are looked for while any is awaited; a still screen otherwise sleeps.
        if ((http_ && http_->pending() > 0) || (scores_ && scores_->pending() > 0))
            app_.requestFrame(REPLY_POLL_MS);
        else if (links_ && links_->pending())
            app_.requestFrame(HANDLER_POLL_MS);
        if (const auto retry = scores_ ? scores_->untilRetry() : std::nullopt) app_.requestFrame(*retry);
    });
    // Back in front, the network may be back too: kept games go at once.
    systemListener_ = app_.addSystemListener([this](const engine::SystemEvent& event) {
        if (event.type == engine::SystemEventType::Resume && scores_) scores_->retryNow();
    });
}

// Screens hold references into the context, so they go first; then everything in the reverse
// order of its dependencies.
GameContext::~GameContext() {
    app_.scenes().removeAll();
    pumpListener_.reset();
    systemListener_.reset();
    navigator_.reset();
    alerts_.reset();
    ads_.reset();
    adFacility_.reset();
    scores_.reset();
    links_.reset();
    http_.reset();
    kit_.reset();
    mixer_.reset();
    core_.reset();
}

engine::SoundMixer& GameContext::mixer() {
    return *mixer_;
}

engine::HttpClient& GameContext::http() {
    if (!http_) http_ = std::make_unique<engine::HttpClient>(options_.http);
    return *http_;
}

engine::Links& GameContext::links() {
    if (!links_) {
        links_ = std::make_unique<engine::Links>(
            core_->log(), options_.urlOpener ? options_.urlOpener : engine::systemUrlOpener(),
            options_.ratePageUrl);
    }
    return *links_;
}

engine::Alerts& GameContext::alerts() {
    if (!alerts_) alerts_ = std::make_unique<engine::Alerts>(app_);
    return *alerts_;
}

std::string GameContext::standardFont() {
    return ui().fonts().file(fonts_.StandardFont);
}

const AutoPlayer& GameContext::autoPlayer() {
    if (!autoPlayer_) {
        const auto text = files().LoadText(CoreModules::WordListName, Store::Resource);
        autoPlayer_ = std::make_unique<AutoPlayer>(text.value_or(""));
    }
    return *autoPlayer_;
}

services::ScoreManager& GameContext::scoreManager() {
    if (!scores_) {
        scores_ = std::make_unique<services::ScoreManager>(core_->files(), core_->settings(), http(),
                                                           services::marketCode(app_.device().platform),
                                                           serviceBaseUrl_, core_->log(),
                                                           [&app = app_] { return app.now(); });
    }
    return *scores_;
}

services::AdManager& GameContext::adManager() {
    if (!ads_) {
        adFacility_ = std::make_unique<services::DesktopAdFacility>();
        ads_ = std::make_unique<services::AdManager>(http(), serviceBaseUrl_, core_->log(), *adFacility_,
                                                     services::visibleScreenOrigin(app_));
    }
    return *ads_;
}

void GameContext::playSound(std::string_view name) {
    audioManager().playSound(name);
}

float GameContext::advertBottom() const {
    return services::advertBandBottom(app_.device());
}

void GameContext::showAd() {
    services::showAd(app_, adManager(), standardFont());
}

}  // namespace spectra::scenes
