// The game context: the registry of everything one run of the game shares. Start-up makes one;
// every screen gets it by reference in its constructor; a test makes a whole fresh one around its
// own headless app. Nothing in it is process-wide; the engine keeps the only such state the game
// uses, for one app at a time: the running app's resources (texts and images measure themselves through
// them), the objects removed during an event handler (freed after it returns) and the one text
// field that has the keyboard.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "core/auto_player.h"
#include "core/core_modules.h"
#include "engine/app.h"
#include "engine/audio/sound_mixer.h"
#include "engine/net/http_client.h"
#include "engine/platform/links.h"
#include "engine/widgets/alert.h"
#include "kit/kit_modules.h"
#include "scenes/navigator.h"
#include "services/ad_facility.h"
#include "services/ad_manager.h"
#include "services/score_manager.h"

namespace spectra::scenes {

// The feedback address this build was made with.
std::string buildFeedbackAddress();

struct GameOptions {
    std::filesystem::path documentRoot;  // the player's files
    std::filesystem::path resourceRoot;  // the shipped assets
    // The leaderboard site; absent takes the environment's, then the build's; empty sends nothing.
    std::optional<std::string> serviceSite;
    std::string feedbackAddress = buildFeedbackAddress();
    // A challenge code the game was opened with (--deal, the page's ?deal=), as typed: the menu
    // offers its deal once.
    std::optional<std::string> challenge;
    // Where web, e-mail and store addresses go; empty takes the system's handler.
    engine::UrlOpener urlOpener;
    std::string ratePageUrl = engine::buildRatePageUrl();
    // Clock, random source, log and credential store; any left empty gets the plain one.
    CoreServices core;
    // Time-outs and the size cap of every request to the service.
    engine::HttpOptions http{};
    // The debug flag: while false every log line from start-up on is dropped.
#ifdef SPECTRA_DEBUG_LOG
    bool debugLog = true;
#else
    bool debugLog = false;
#endif
};

class GameContext {
  public:
    // The app must outlive the context.
    GameContext(engine::App& app, GameOptions options);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    const GameOptions& options() const { return options_; }

    engine::App& app() { return app_; }
    engine::SceneManager& scenes() { return app_.scenes(); }
    engine::Timers& timers() { return app_.timers(); }
    engine::Tweens& tweens() { return app_.tweens(); }
    const engine::DeviceFacts& device() const { return app_.device(); }
    float centerX() const { return app_.centerX(); }
    float centerY() const { return app_.centerY(); }
    float contentWidth() const { return app_.contentWidth(); }
    float contentHeight() const { return app_.contentHeight(); }
    // Titles and controls stay below this line, where no advert banner can lie over them.
    float advertBottom() const;

    CoreModules& core() { return *core_; }
    FileManager& files() { return core_->files(); }
    GameSettings& settings() { return core_->settings(); }
    DebugLog& log() { return core_->log(); }
    GameData& gameData() { return core_->gameData(); }
    void discardGameData() { core_->discardGameData(); }

    // Made, and the whole word list read, the first time it is asked for (the loading screen does).
    DictionaryHelper& dictionary() { return core_->dictionary(); }
    bool hasDictionary() const { return core_->hasDictionary(); }
    // Made and holding words: a game may be dealt.
    bool dictionaryLoaded() { return core_->hasDictionary() && core_->dictionary().loaded(); }

    // The computer player of the look back, on the same word list; made on first use.
    const AutoPlayer& autoPlayer();

    engine::SoundMixer& mixer();
    engine::HttpClient& http();
    engine::Links& links();
    engine::Alerts& alerts();

    kit::ThemeManager& theme() { return kit_->themeManager(); }
    kit::Tile& tile() { return kit_->tile(); }
    kit::Ui& ui() { return kit_->ui(); }
    kit::AudioManager& audioManager() { return kit_->audioManager(); }
    // Reloads the theme the settings now name and drops tile and ui; the caller discards the
    // screens built in the old theme (every hidden one: scenes().removeHidden()).
    void changeTheme() { kit_->changeTheme(); }
    // The faces the texts ask for on this platform.
    const kit::FontFaces& fonts() const { return fonts_; }
    // The file of the standard font (its face through the font map).
    std::string standardFont();
    // Where the leaderboard and advert requests go ("…/services/"); empty sends nothing.
    const std::string& serviceBaseUrl() const { return serviceBaseUrl_; }

    services::ScoreManager& scoreManager();
    // The advert configuration and banner; the desktop has no ad network, so only the simulator's
    // placeholder ever shows there.
    services::AdManager& adManager();

    void playSound(std::string_view name);
    // Every change of screen goes through it.
    Navigator& navigator() { return *navigator_; }
    // The banner advert, where the ad manager places it.
    void showAd();

    bool backKeyArmed() const { return backKeyArmed_; }
    void armBackKey() { backKeyArmed_ = true; }

    const std::string& feedbackAddress() const { return options_.feedbackAddress; }
    // The challenge the game was opened with, handed out once.
    std::optional<std::string> takeChallenge() { return std::exchange(options_.challenge, std::nullopt); }

  private:
    engine::App& app_;
    GameOptions options_;
    kit::FontFaces fonts_;
    std::string serviceBaseUrl_;
    std::unique_ptr<CoreModules> core_;
    std::unique_ptr<AutoPlayer> autoPlayer_;
    std::unique_ptr<engine::SoundMixer> mixer_;
    std::unique_ptr<kit::KitModules> kit_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<engine::Links> links_;
    std::unique_ptr<engine::Alerts> alerts_;
    std::unique_ptr<services::ScoreManager> scores_;
    std::unique_ptr<services::AdFacility> adFacility_;
    std::unique_ptr<services::AdManager> ads_;
    engine::Subscription pumpListener_;
    engine::Subscription systemListener_;
    bool unsentLookedFor_ = false;
    std::unique_ptr<Navigator> navigator_;
    bool backKeyArmed_ = false;
};

}  // namespace spectra::scenes
