// The stored social-network login at start-up: cleared once its expiry has come (the moment itself
// included), kept with a line on the days left otherwise, and nothing at all without an expiry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "core/credential_store.h"
#include "core/file_manager.h"
#include "support/temp_dir.h"

namespace spectra::app {
namespace {

constexpr std::int64_t NOW = 1'700'000'000;

class AppStoredLogin : public ::testing::Test {
  protected:
    void SetUp() override { log_.startCapture(); }

    // Settings with a login whose expiry is given (absent: none stored).
    GameSettings& settingsWith(std::optional<double> expiry) {
        settings_ = std::make_unique<GameSettings>(files_, credentials_, log_);
        settings_->setAccessToken("token-123");
        settings_->setFacebookID("fb-1");
        settings_->setPictureUrl("https://pic.example/me");
        settings_->setAccessTokenExpiration(expiry);
        log_.clearLines();
        return *settings_;
    }

    // Set here, not in SetUp: the file manager below takes its folder when the fixture is built, and
    // an empty one would share the working folder with every other test running beside this one.
    const spectra::test::TempDir folder_;
    const std::filesystem::path dir_ = folder_.path();
    DebugLog log_;
    FileManager files_{dir_, dir_, log_};
    MemoryCredentialStore credentials_;
    ManualClock clock_{NOW};
    std::unique_ptr<GameSettings> settings_;
};

TEST_F(AppStoredLogin, AnExpiryThatHasComeClearsTheLoginAndSavesIt) {
    for (const double expiry : {NOW - 86400.0 * 3, NOW - 1.0, static_cast<double>(NOW)}) {
        SCOPED_TRACE(expiry);
        auto& settings = settingsWith(expiry);
        checkStoredLogin(settings, clock_, log_);
        ASSERT_FALSE(log_.lines().empty());
        EXPECT_EQ(log_.lines().back(), "Access Token Expired");
        EXPECT_EQ(std::count(log_.lines().begin(), log_.lines().end(), "Access Token Expired"), 1);
        EXPECT_FALSE(settings.getAccessTokenExpiration());
        EXPECT_FALSE(settings.getFacebookID());
        EXPECT_FALSE(settings.getAccessToken().value_or("").size());
        EXPECT_EQ(settings.getPictureUrl().value_or(""), "");
        EXPECT_FALSE(credentials_.get(GameSettings::AccessTokenCredential).value_or("").size())
            << "the secret itself is gone";
        // And so it stays after a restart.
        GameSettings reloaded(files_, credentials_, log_);
        EXPECT_FALSE(reloaded.getAccessTokenExpiration());
        EXPECT_FALSE(reloaded.getFacebookID());
    }
}

TEST_F(AppStoredLogin, AFutureExpiryKeepsTheLoginAndSaysHowManyDaysAreLeft) {
    auto& settings = settingsWith(NOW + 86400 * 1.5);
    checkStoredLogin(settings, clock_, log_);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"Loaded Token expires in 1.5 days"});
    EXPECT_EQ(settings.getAccessToken(), "token-123");
    EXPECT_EQ(settings.getFacebookID(), "fb-1");

    auto& soon = settingsWith(NOW + 1);
    checkStoredLogin(soon, clock_, log_);
    EXPECT_EQ(log_.lines(), std::vector<std::string>{"Loaded Token expires in 1.1574074074074e-05 days"});
    EXPECT_TRUE(soon.getAccessTokenExpiration());
}

TEST_F(AppStoredLogin, WithoutAnExpiryNothingHappensAndNothingIsSaid) {
    auto& settings = settingsWith(std::nullopt);
    const auto before = settings.record();
    checkStoredLogin(settings, clock_, log_);
    EXPECT_TRUE(log_.lines().empty());
    EXPECT_EQ(settings.record(), before);
    EXPECT_EQ(settings.getAccessToken(), "token-123");
}

}  // namespace
}  // namespace spectra::app
