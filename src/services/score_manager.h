// The local high-score table ("localScores.json") and the client that sends every submitted game to
// the leaderboard service. A submitted game waits in "unsentScores.json" until the service has
// answered it, so a game submitted offline, while the service is down or just before the app was
// closed is sent again later, from this run or the next. Everything runs on the event thread: replies
// come through the HTTP client's pump, and a submission that sends nothing finishes at the next
// pump() of this manager.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_record.h"
#include "core/game_settings.h"
#include "engine/net/http_client.h"
#include "engine/subscription.h"
#include "services/score_table.h"

namespace spectra::services {

inline constexpr const char* LOCAL_SCORES_FILE = "localScores.json";
// A table with rows the game cannot read is copied to "localScores.unreadable.json" (then ".2", ...).
inline constexpr const char* LOCAL_SCORES_SET_ASIDE = "localScores.unreadable";
// Games submitted and not yet answered by the service: {"Games": [{"Name", "GameData"}, ...]}.
inline constexpr const char* UNSENT_SCORES_FILE = "unsentScores.json";
inline constexpr const char* UNSENT_SCORES_SET_ASIDE = "unsentScores.unreadable";
// Beyond this many waiting games the oldest goes: a service gone for good must not grow the file forever.
inline constexpr std::size_t MAX_UNSENT_SCORES = 100;
// Waits before sending a kept game again: doubled after each failed try, up to the last.
inline constexpr double FIRST_RETRY_MS = 10'000;
inline constexpr double LAST_RETRY_MS = 300'000;
inline constexpr int APPLICATION_ID = 1;
inline constexpr const char* SUBMIT_CATEGORY = "Daily";

// What the service said to a submission, as far as the game reads it: whether it replayed the game
// move by move and, for a game of today's deal, its place on the day's list (0: not ranked, as a
// practice game or one that did not replay). A service from before the day's lists sends neither.
struct SubmitAnswer {
    bool sent = false;      // a service was asked (false: none is named, the score stays local)
    bool answered = false;  // a reply with a 2xx status came
    // The service could not be reached (or was too busy): the game is kept and sent again later.
    bool kept = false;
    std::optional<bool> verified;
    std::optional<int> dailyRank;
    std::optional<int> dailyPlayers;  // ranked games on that day's list when this one arrived
    // Whether the game is on the online lists, and why not (a service from before says neither).
    std::optional<bool> ranked;
    std::string rankReason;
    // A game of an issued deal: the deal's challenge code, the place on its list and the devices on it.
    std::string challenge;
    std::optional<int> challengeRank;
    std::optional<int> challengePlayers;
};

// What the service says of a challenge code before its deal is played.
enum class ChallengeCheck { Known, Unknown, NoAnswer };
// From a reply with a 2xx status (succeeded) and its body. Absent fields stay absent; a field of the
// wrong type or out of range is left out.
SubmitAnswer parseSubmitAnswer(bool succeeded, std::string_view body);
// Whether a reply says the service was not reached or could not take anything just now (no
// connection, a redirect of a captive portal, 408, 429, 5xx): worth asking again later. Any other
// reply is the service's answer, and asking again would get the same one.
bool worthAskingAgain(const engine::HttpResponse& reply);

class ScoreManager {
  public:
    using Completion = std::function<void()>;
    using Answered = std::function<void(const SubmitAnswer&)>;
    struct Submitted {
        bool stored = false;  // the table on disk holds the game
        // While held, the completion runs when the submission ends; letting it go drops only the
        // completion: the game still goes to the service.
        engine::Subscription answer;
    };

    // Milliseconds on any steady clock; when kept games are tried again.
    using Clock = std::function<double()>;
    // baseUrl is the service's address ending in "/services/" (serviceBaseUrl); empty sends
    // nothing. market is marketCode() of this device. The table and the kept games are read here,
    // once; kept games go at the first pump() (clock: the steady clock when empty).
    ScoreManager(FileManager& files, GameSettings& settings, engine::HttpClient& http, int market,
                 std::string baseUrl, DebugLog& log, Clock clock = {});
    // Submissions still under way end without their completions: whoever waited is going too.
    ~ScoreManager();
    ScoreManager(const ScoreManager&) = delete;
    ScoreManager& operator=(const ScoreManager&) = delete;

    // Stores the name as the player-name setting, ranks the game into the table, saves the table and
    // starts the online submission. done runs exactly once while the answer is held, always after this
    // call has returned. Not stored when the table could not be written (the game is ranked in memory
    // all the same).
    [[nodiscard]] Submitted AddScore(const std::string& playerName, const PublicRecord& record, Completion done);
    // The same, handing done what the service answered (nothing answered when nothing was sent).
    [[nodiscard]] Submitted AddScore(const std::string& playerName, const PublicRecord& record, Answered done);
    bool Save();
    // Whether a row of the table is this game (the version added at Submit aside).
    bool Holds(const PublicRecord& record) const;
    void Delete();
    std::size_t Count() const { return table_.Ranks.size(); }
    const ScoreTable& scores() const { return table_; }

    // Whether a service is named, so a game may rank online.
    bool online() const { return !baseUrl_.empty(); }
    // Asks the service to deal a game for this device (after a device id, when it has none): done
    // gets the seed, or nothing when no service is named or none answers with one, and the game
    // then deals on the device. done runs while the subscription is held; at once without a service.
    using Dealt = std::function<void(std::optional<std::uint64_t>)>;
    [[nodiscard]] engine::Subscription RequestDeal(Dealt done);

    // Asks the service whether it issued the deal of a challenge: done gets Unknown only when the
    // service says so, NoAnswer without a service or an answer (the deal then plays all the same).
    // done runs while the subscription is held; at once without a service.
    [[nodiscard]] engine::Subscription CheckChallenge(std::uint64_t seed, std::function<void(ChallengeCheck)> done);

    // Runs the completions of submissions that had nothing to send and sends a kept game again when
    // its time has come; the app loop calls it every frame next to the HTTP client's pump.
    void pump();
    // Submissions that have not ended yet.
    std::size_t pending() const { return running_.size(); }
    // Games submitted that the service has not answered yet (those on their way included).
    std::size_t unsent() const { return unsent_.size(); }
    // Milliseconds until a kept game is tried again (0: at the next pump), absent when none waits.
    std::optional<double> untilRetry() const;
    // The network is back (the browser says so, the app came to the front): kept games go at the next
    // pump, without waiting out the delay.
    void retryNow();

  private:
    struct Submission;
    void load();
    void submit(Submission& submission);
    void requestDeviceId(Submission& submission);
    // Hands then the id the service issued, asking for one (held in request) when there is none;
    // without one, whether asking again later may get one.
    using IdAnswer = std::function<void(std::optional<std::string> id, bool askAgain)>;
    void withDeviceId(engine::Subscription& request, IdAnswer then);
    struct DealRequest;
    void endDeal(std::uint64_t id, std::optional<std::uint64_t> seed);
    void sendScore(Submission& submission, const std::string& deviceId);
    // The service was not reached: the game stays kept, tried again after the delay.
    void keepForLater(Submission& submission);
    void finish(Submission& submission);
    struct Unsent {
        std::uint64_t id = 0;
        std::string name;
        nlohmann::json gameData;
        bool sending = false;
    };
    void loadUnsent();
    bool saveUnsent();
    void answeredUnsent(std::uint64_t id);
    void sendUnsent(Unsent& game);
    void dropAnswer(std::uint64_t submission);

    FileManager& files_;
    GameSettings& settings_;
    engine::HttpClient& http_;
    int market_;
    std::string baseUrl_;
    DebugLog& log_;
    ScoreTable table_;
    // Each owns its request on the way, so a submission that goes takes its reply with it.
    std::vector<std::unique_ptr<Submission>> running_;
    // Those that had nothing to send, finished at the next pump().
    std::deque<std::uint64_t> deferred_;
    std::uint64_t nextSubmission_ = 1;
    std::vector<std::unique_ptr<DealRequest>> deals_;
    Clock clock_;
    std::vector<Unsent> unsent_;
    double nextTry_ = 0;  // clock time of the next try of a kept game
    double retryDelay_ = FIRST_RETRY_MS;
    // Last, so it is gone first: an answer's subscription outliving this manager does nothing.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace spectra::services
