// The local high-score table ("localScores.json") and the client that sends every submitted game to
// the leaderboard service. Everything runs on the event thread: replies come through the HTTP
// client's pump, and a submission that sends nothing finishes at the next pump() of this manager.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_record.h"
#include "core/game_settings.h"
#include "engine/net/http_client.h"
#include "engine/subscription.h"
#include "services/score_table.h"

namespace spectra::services {

inline constexpr const char* LOCAL_SCORES_FILE = "localScores.json";
inline constexpr int APPLICATION_ID = 1;
inline constexpr const char* SUBMIT_CATEGORY = "Daily";

class ScoreManager {
  public:
    using Completion = std::function<void()>;

    // baseUrl is the service's address ending in "/services/" (serviceBaseUrl); empty sends
    // nothing. market is marketCode() of this device. The table is read here, once.
    ScoreManager(FileManager& files, GameSettings& settings, engine::HttpClient& http, int market,
                 std::string baseUrl, DebugLog& log);
    // Submissions still under way end without their completions: whoever waited is going too.
    ~ScoreManager();
    ScoreManager(const ScoreManager&) = delete;
    ScoreManager& operator=(const ScoreManager&) = delete;

    // Stores the name as the player-name setting, ranks the game into the table, saves the table and
    // starts the online submission. done runs exactly once, always after this call has returned.
    void AddScore(const std::string& playerName, const PublicRecord& record, Completion done);
    void Save();
    void Delete();
    std::size_t Count() const { return table_.Ranks.size(); }
    const ScoreTable& scores() const { return table_; }

    // Runs the completions of submissions that had nothing to send; the app loop calls it every
    // frame next to the HTTP client's pump.
    void pump();
    // Submissions whose completion has not run yet.
    std::size_t pending() const { return inFlight_; }

  private:
    struct Submission;
    void load();
    void submit(std::shared_ptr<Submission> submission);
    void requestDeviceId(std::shared_ptr<Submission> submission);
    void sendScore(std::shared_ptr<Submission> submission, const std::string& deviceId);
    void finish(Submission& submission);
    void finishLater(std::shared_ptr<Submission> submission);

    FileManager& files_;
    GameSettings& settings_;
    engine::HttpClient& http_;
    int market_;
    std::string baseUrl_;
    DebugLog& log_;
    ScoreTable table_;
    std::deque<std::shared_ptr<Submission>> deferred_;
    std::size_t inFlight_ = 0;
    // Replies that arrive after this manager is gone do nothing.
    engine::Lifeline life_;
};

}  // namespace spectra::services
