// The player's settings, kept in "settings.json" and written whole at every change. The social
// network's access token is the one exception: it lives in the credential store, never in the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/credential_store.h"
#include "core/debug_log.h"
#include "core/file_manager.h"

namespace spectra {

class GameSettings {
  public:
    static constexpr std::string_view FileName = "settings.json";
    static constexpr std::string_view AccessTokenCredential = "social.accessToken";

    // Loads the file at once; deviceIdentifier is the platform's, empty when it has none.
    GameSettings(FileManager& files, CredentialStore& credentials, DebugLog& log,
                 std::string deviceIdentifier = {});

    // Writes the whole record; false when the store could not write it.
    bool Save();

    void ToggleSound(bool value);
    bool getIsSoundOn() const;
    void ToggleShareBox(bool value);
    bool getShareBox() const;
    // "left" or "right"; any other text is ignored.
    void ToggleHandPosition(std::string_view value);
    std::string getHandPosition() const;
    void setFirstLaunch(bool value);
    bool getFirstLaunch() const;
    void SetPlayerName(std::string_view value);
    std::string getPlayerName() const;
    // 1..4; any other number is ignored.
    void SetHighScoreTabIndex(int value);
    int getHighscoreTabIndex() const;
    void SetAnimateMenu(bool value);
    bool getAnimateMenu() const;
    void SetBlinkAnimation(bool value);
    bool getBlinkAnimation() const;
    void SetRateClicked();
    bool getRateClicked() const;
    // An id set here came from the service; the platform's own fills in only until then.
    void setDeviceId(std::optional<std::string> value);
    std::optional<std::string> getDeviceId() const;
    // Whether the id is one the service issued (only those may submit).
    bool deviceIdIssued() const;
    void SetTheme(std::string_view value);
    std::string getTheme() const;

    void setAccessToken(std::optional<std::string> value);
    std::optional<std::string> getAccessToken() const;
    // Seconds since the Unix epoch; absent removes the key, which reads back as false.
    void setAccessTokenExpiration(std::optional<double> value);
    std::optional<double> getAccessTokenExpiration() const;
    void setFacebookID(std::optional<std::string> value);
    std::optional<std::string> getFacebookID() const;
    void setPictureUrl(std::optional<std::string> value);
    std::optional<std::string> getPictureUrl() const;
    void setFBGames(int value);
    int getFBGames() const;
    void setGuestLogin(bool value);
    bool getGuestLogin() const;
    void setGuestGames(int value);
    int getGuestGames() const;
    void setLoginPrompt(int value);
    int getLoginPrompt() const;
    void incrementFBGames();
    void incrementGuestGames();

    // The record as it is written to the file.
    const nlohmann::json& record() const { return record_; }

  private:
    void load(const std::string& deviceIdentifier);
    nlohmann::json& social();
    const nlohmann::json& social() const;
    void setTop(const char* key, nlohmann::json value);
    void setSocial(const char* key, nlohmann::json value);
    void storeToken(const std::optional<std::string>& token);

    FileManager& files_;
    CredentialStore& credentials_;
    DebugLog& log_;
    nlohmann::json record_;
    mutable std::optional<std::string> accessToken_;
    mutable bool tokenRead_ = false;
};

}  // namespace spectra
