// The game-over and high-score screens in the real game, headless: a temporary data folder, the
// game as start-up makes it around a harness on the virtual clock, and leaderboard services on loopback, one
// that keeps what is submitted and one whose top-100 answers a test sets list by list.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/content_area.h"
#include "core/game_record.h"
#include "engine/harness.h"
#include "scenes/game_context.h"
#include "scenes/gameover/gameover_scene.h"
#include "scenes/highscores/highscores_scene.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"

namespace spectra::e2e::results {

// A folder that goes with the test; kept across two runs of the game when a test restarts it.
using DataDir = test::TempDir;
// A JSON file of the folder; absent when it is missing or not JSON.
std::optional<nlohmann::json> readJson(const DataDir& dir, const std::string& name);

// A top-100 service whose answer a test sets per category; it records every request's target. It
// also answers the list of a day's deal (key "getdaily:" and the day) and submissions ("submitData").
class TopListServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        bool held = false;  // answered only after release()
    };

    TopListServer();
    ~TopListServer();
    std::string site() const { return server_.url(""); }
    void answer(const std::string& category, Reply reply);
    // Lets the held answers of a category go (all categories when empty).
    void release(const std::string& category = {});
    std::vector<std::string> targets() const;

  private:
    test::LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, bool> released_;
    bool stopping_ = false;
    std::vector<std::string> targets_;
};

// A site nothing listens on: every request fails at once.
std::string refusedSite();

// A top-100 body with the given category and rows of name, play time and score.
std::string topListBody(int category, const std::vector<std::tuple<std::string, double, double>>& rows);

// A finished game with every counter different, a best word of the given letters, pattern and sites.
PublicRecord finishedGame(std::int64_t score, double time, const std::string& word = "QUIZ",
                          const std::string& pattern = "RGBY", const std::string& modifiers = "0104");

// A device profile at the content area its start-up would choose; printed without dashes.
struct Profile {
    std::string name;
    engine::ContentSize content;
};
void PrintTo(const Profile& p, std::ostream* out);
// Every profile the game knows.
std::vector<Profile> allProfiles();

struct AppOptions {
    int width = 320;
    int height = 480;
    float scale = 1;
    std::string profile = "desktop";
    std::string site;               // the leaderboard's site; empty sends nothing
    const DataDir* data = nullptr;  // null: a folder of its own
    std::chrono::milliseconds requestTimeout = engine::HttpOptions{}.totalTimeout;  // of every request
    std::optional<std::string> challenge{};  // the challenge code the game is opened with
};

class ResultsApp {
  public:
    explicit ResultsApp(AppOptions options = {});
    ~ResultsApp();

    engine::Harness& harness() { return *harness_; }
    engine::App& app() { return harness_->app(); }
    scenes::GameContext& context() { return game_->context(); }
    const std::filesystem::path& dataDir() const { return data_->path(); }
    const DataDir& data() const { return *data_; }
    scenes::gameover::GameoverScene& gameover();
    scenes::highscores::HighscoresScene& highscores();
    std::string current() { return context().scenes().current(); }

    // Shows the game-over screen for the game (which must outlive the screen), fade and all.
    void showGameOver(PublicRecord& game);
    void showHighscores();
    // Frames of the virtual clock while the network gets real time, until the condition holds.
    bool waitFor(const std::function<bool()>& condition, int maxFrames = 600);
    // Frames with the network given its time, for at least the given virtual time.
    void run(double ms);

    engine::DisplayObject* find(const std::string& name) { return harness_->findByName(name); }
    void tap(const std::string& name);
    std::string text(const std::string& name);
    void typeName(const std::string& name);
    bool alertShowing() { return context().alerts().isShowing(); }
    void answerAlert(const std::string& label);
    // Every text on the overlay (where alerts and the spinner live).
    std::vector<std::string> overlayTexts();

  private:
    AppOptions options_;
    std::unique_ptr<DataDir> ownData_;
    const DataDir* data_;
    std::unique_ptr<engine::Harness> harness_;
    std::unique_ptr<app::Game> game_;  // the real start-up: screens, back key and all
};

// The texts of a group's descendants, depth first.
std::vector<std::string> textsUnder(engine::DisplayObject& object);

}  // namespace spectra::e2e::results

namespace spectra::e2e::results {

// Saves the frame as the documentation's picture when SPECTRA_UPDATE_DOCS is 1, else in the data
// folder; fails the test when it cannot.
void saveScreen(ResultsApp& app, const std::string& file);

}  // namespace spectra::e2e::results
