// Ranking a finished game into the local table and sending it to the leaderboard.
#include "services/score_manager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/game_history.h"
#include "core/json_document.h"

namespace spectra::services {

using nlohmann::json;

struct ScoreManager::Submission {
    std::uint64_t id = 0;
    std::string name;
    json gameData;
    Answered done;
    SubmitAnswer answer;
    engine::Subscription request;  // the device id or the score on its way
    std::uint64_t unsentId = 0;    // its entry among the kept games (0: none, nothing to send to)
};

namespace {

// The identifier the service issued, or absent for a reply the game cannot use.
std::optional<std::string> deviceIdOf(const engine::HttpResponse& reply) {
    const auto value = decodeDocument(reply.body);
    if (!value || !value->is_object()) return std::nullopt;
    auto id = readString(*value, "DeviceId");
    // An empty identifier counts as missing, so it is never stored as the device's own.
    if (!id || id->empty()) return std::nullopt;
    return id;
}

// A whole number within [0, limit], or absent.
std::optional<int> readCount(const json& object, const char* key) {
    const auto found = object.find(key);
    // A number written with a fraction, such as 7.0, is refused along with strings and nulls.
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<std::int64_t>();
    // Checked while still 64 bits wide, so the cast to int cannot overflow; 1000000000 itself is
    // accepted.
    if (value < 0 || value > 1'000'000'000) return std::nullopt;
    return static_cast<int>(value);
}

// The day's place goes beside the game in the history, whichever screen is up by the time it comes.
void keepDailyPlace(const FileManager& files, const json& gameData, const SubmitAnswer& answer) {
    if (!answer.dailyRank || *answer.dailyRank <= 0) return;
    const auto day = readString(gameData, "Day");
    if (!day || readBool(gameData, "Practice").value_or(false)) return;
    HistoryFile(files).RecordDailyPlace(*day, *answer.dailyRank, answer.dailyPlayers);
}

}  // namespace

bool worthAskingAgain(const engine::HttpResponse& reply) {
    if (reply.isError || reply.status == 0) return true;
    return (reply.status >= 300 && reply.status < 400) || reply.status == 408 || reply.status == 429 ||
           reply.status >= 500;
}

SubmitAnswer parseSubmitAnswer(bool succeeded, std::string_view body) {
    SubmitAnswer answer;
    answer.answered = succeeded;
    if (!answer.answered) return answer;
    const auto value = decodeDocument(body);
    if (!value || !value->is_object()) return answer;
    answer.verified = readBool(*value, "Verified");
    answer.dailyRank = readCount(*value, "DailyRank");
    answer.dailyPlayers = readCount(*value, "DailyPlayers");
    answer.ranked = readBool(*value, "Ranked");
    if (const auto reason = readString(*value, "RankReason")) answer.rankReason = *reason;
    // Only a code the game itself could have made is kept: the text goes on to the player.
    if (const auto code = readString(*value, "Challenge"); code && decodeChallengeCode(*code).seed) {
        answer.challenge = *code;
        answer.challengeRank = readCount(*value, "ChallengeRank");
        answer.challengePlayers = readCount(*value, "ChallengePlayers");
    }
    return answer;
}

ScoreManager::ScoreManager(FileManager& files, GameSettings& settings, engine::HttpClient& http, int market,
                           std::string baseUrl, DebugLog& log, Clock clock)
    : files_(files),
      settings_(settings),
      http_(http),
      market_(market),
      baseUrl_(std::move(baseUrl)),
      log_(log),
      clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
    load();
    loadUnsent();
}

ScoreManager::~ScoreManager() = default;

void ScoreManager::load() {
    if (!files_.FileExists(LOCAL_SCORES_FILE)) return;
    const auto document = files_.LoadFile(LOCAL_SCORES_FILE, true);
    ParsedTable parsed;
    if (document) {
        parsed = parseScoreTable(*document);
    } else {
        parsed.wrongShape = true;
    }
    if (parsed.wrongShape) {
        log_.write("The high-score table is not in a form the game wrote; starting from an empty one");
    } else if (parsed.droppedRows > 0) {
        log_.write("High-score rows left out as unreadable: " + std::to_string(parsed.droppedRows));
        table_ = std::move(parsed.table);
    } else {
        table_ = std::move(parsed.table);
        return;
    }
    // The next save would write the table without what was left out: a copy of the file as it was
    // is kept first, and the table written at once so the next start does not copy it again.
    if (files_.SetAside(LOCAL_SCORES_FILE, LOCAL_SCORES_SET_ASIDE, FileManager::Aside::Copy)) Save();
}

bool ScoreManager::Save() {
    return files_.SaveFile(LOCAL_SCORES_FILE, toJson(table_));
}

bool ScoreManager::Holds(const PublicRecord& record) const {
    // The version is cleared on copies of both sides, so the comparison covers the other fields
    // and the stored rows do not change.
    PublicRecord game = record;
    game.ApplicationVersion.reset();
    return std::any_of(table_.Ranks.begin(), table_.Ranks.end(), [&game](const RankRecord& rank) {
        PublicRecord row = rank.Data;
        row.ApplicationVersion.reset();
        return row == game;
    });
}

void ScoreManager::Delete() {
    files_.DeleteFile(LOCAL_SCORES_FILE);
    table_ = ScoreTable{};
}

ScoreManager::Submitted ScoreManager::AddScore(const std::string& playerName, const PublicRecord& record,
                                               Completion done) {
    return AddScore(playerName, record, Answered([done = std::move(done)](const SubmitAnswer&) {
                        if (done) done();
                    }));
}

ScoreManager::Submitted ScoreManager::AddScore(const std::string& playerName, const PublicRecord& record,
                                               Answered done) {
    settings_.SetPlayerName(playerName);
    auto submission = std::make_unique<Submission>();
    submission->id = nextSubmission_++;
    submission->name = playerName;
    submission->gameData = spectra::toJson(record);
    submission->done = std::move(done);
    // Kept before anything goes out: closed or cut off at any moment from here, the game is sent
    // from the next run. The service answers a game it holds already with its first answer, so a
    // game sent twice this way is still one game there.
    if (!baseUrl_.empty()) {
        submission->unsentId = nextSubmission_++;
        unsent_.push_back(Unsent{submission->unsentId, playerName, submission->gameData, true});
        while (unsent_.size() > MAX_UNSENT_SCORES) {
            log_.write("Too many games wait for the service; the oldest is no longer kept for it");
            unsent_.erase(unsent_.begin());
        }
        saveUnsent();
    }
    table_.Ranks.push_back(makeRankRecord(playerName, record));
    sortRanks(table_.Ranks);
    while (table_.Ranks.size() > MAX_LOCAL_SCORES) table_.Ranks.pop_back();
    Submitted submitted;
    submitted.stored = Save();

    submitted.answer = engine::Subscription(life_, submission->id,
                                            [this](std::uint64_t id) { dropAnswer(id); });
    running_.push_back(std::move(submission));
    submit(*running_.back());
    return submitted;
}

void ScoreManager::dropAnswer(std::uint64_t id) {
    for (auto& submission : running_) {
        if (submission->id == id) submission->done = nullptr;
    }
}

void ScoreManager::submit(Submission& submission) {
    if (baseUrl_.empty()) {
        log_.write("No leaderboard address in this build; the score stays local");
        deferred_.push_back(submission.id);
        return;
    }
    submission.answer.sent = true;
    const auto held = settings_.deviceIdIssued() ? settings_.getDeviceId() : std::nullopt;
    if (held && !held->empty()) {
        sendScore(submission, *held);
    } else {
        requestDeviceId(submission);
    }
}

void ScoreManager::requestDeviceId(Submission& submission) {
    withDeviceId(submission.request, [this, &submission](const std::optional<std::string>& id, bool askAgain) {
        if (id) return sendScore(submission, *id);
        if (askAgain) {
            keepForLater(submission);
        } else {
            answeredUnsent(submission.unsentId);
        }
        finish(submission);
    });
}

void ScoreManager::withDeviceId(engine::Subscription& request, IdAnswer then) {
    // Only an id the service issued counts there; the platform's own is asked to be replaced.
    if (const auto held = settings_.getDeviceId(); settings_.deviceIdIssued() && held && !held->empty())
        return then(*held, false);
    const std::string url = baseUrl_ +
                            "utility/generateDeviceId?applicationId=" + std::to_string(APPLICATION_ID) +
                            "&market=" + std::to_string(market_);
    request = http_.get(url, {}, [this, then](const engine::HttpResponse& reply) {
        if (reply.isError) {
            log_.write("Unable to get a device id: " + reply.errorMessage);
            return then(std::nullopt, true);
        }
        if (!reply.succeeded()) {
            log_.write("Unable to get a device id: status " + std::to_string(reply.status));
            return then(std::nullopt, worthAskingAgain(reply));
        }
        const auto issued = deviceIdOf(reply);
        if (!issued) {
            // A 2xx that is not the service's (a captive portal's page) says nothing about the game.
            log_.write("Unable to get a device id: the reply holds no DeviceId");
            return then(std::nullopt, true);
        }
        // Two requests may both have asked; the first identifier stored stays the device's own.
        const auto held = settings_.getDeviceId();
        if (settings_.deviceIdIssued() && held && !held->empty()) return then(*held, false);
        settings_.setDeviceId(*issued);
        then(*issued, false);
    });
}

struct ScoreManager::DealRequest {
    std::uint64_t id = 0;
    Dealt done;
    engine::Subscription request;  // the device id or the deal on its way
};

engine::Subscription ScoreManager::RequestDeal(Dealt done) {
    if (baseUrl_.empty()) {
        done(std::nullopt);
        return {};
    }
    auto deal = std::make_unique<DealRequest>();
    deal->id = nextSubmission_++;
    deal->done = std::move(done);
    DealRequest& asked = *deal;
    deals_.push_back(std::move(deal));
    engine::Subscription held(life_, asked.id, [this](std::uint64_t id) {
        // Let go: the request ends with it and nothing is answered.
        const auto found = std::find_if(deals_.begin(), deals_.end(), [id](const auto& d) { return d->id == id; });
        if (found != deals_.end()) deals_.erase(found);
    });
    withDeviceId(asked.request, [this, &asked](const std::optional<std::string>& id, bool) {
        if (!id) return endDeal(asked.id, std::nullopt);
        const json body{{"applicationId", APPLICATION_ID}, {"deviceId", *id}};
        asked.request = http_.post(baseUrl_ + "leaderboard/newDeal", {{"Content-Type", "application/json"}},
                                   encodeDocument(body), [this, &asked](const engine::HttpResponse& reply) {
                                       const auto value = reply.succeeded() ? decodeDocument(reply.body) : std::nullopt;
                                       const auto seed =
                                           value && value->is_object() ? readString(*value, "Seed") : std::nullopt;
                                       // The service answers: games kept for it may go now.
                                       if (reply.succeeded()) retryNow();
                                       endDeal(asked.id, seed ? seedFromText(*seed) : std::nullopt);
                                   });
    });
    return held;
}

engine::Subscription ScoreManager::CheckChallenge(std::uint64_t seed, std::function<void(ChallengeCheck)> done) {
    if (baseUrl_.empty()) {
        done(ChallengeCheck::NoAnswer);
        return {};
    }
    return http_.get(baseUrl_ + "leaderboard/getchallenge?code=" + challengeCode(seed), {},
                     [done = std::move(done)](const engine::HttpResponse& reply) {
                         if (reply.status == 404) return done(ChallengeCheck::Unknown);
                         done(reply.succeeded() ? ChallengeCheck::Known : ChallengeCheck::NoAnswer);
                     });
}

// The one way a deal request ends: it leaves the list first, so the answer runs once.
void ScoreManager::endDeal(std::uint64_t id, std::optional<std::uint64_t> seed) {
    const auto found = std::find_if(deals_.begin(), deals_.end(), [id](const auto& d) { return d->id == id; });
    if (found == deals_.end()) return;
    std::unique_ptr<DealRequest> ended = std::move(*found);
    deals_.erase(found);
    if (!seed) log_.write("No deal from the service; this game is dealt here and stays local");
    if (ended->done) ended->done(seed);
}

void ScoreManager::sendScore(Submission& submission, const std::string& deviceId) {
    const json body{
        {"applicationId", APPLICATION_ID}, {"market", market_},           {"deviceId", deviceId},
        {"name", submission.name},         {"category", SUBMIT_CATEGORY}, {"gameData", submission.gameData}};
    submission.request = http_.post(
        baseUrl_ + "leaderboard/submitData", {{"Content-Type", "application/json"}}, encodeDocument(body),
        [this, &submission](const engine::HttpResponse& reply) {
            if (worthAskingAgain(reply)) {
                log_.write("Unable to submit the score (kept, to be sent again): " +
                           (reply.isError ? reply.errorMessage : "status " + std::to_string(reply.status)));
                keepForLater(submission);
            } else {
                // Whatever else the service says is its answer: the game is not sent again.
                answeredUnsent(submission.unsentId);
                log_.write(reply.succeeded() ? "no error, rank added" : "The score was not ranked by the service");
                log_.write(std::to_string(reply.status));
                log_.write(reply.body);
                submission.answer = parseSubmitAnswer(reply.succeeded(), reply.body);
                submission.answer.sent = true;
                keepDailyPlace(files_, submission.gameData, submission.answer);
            }
            finish(submission);
        });
}

// The one way a submission ends, so its completion runs exactly once: the submission leaves the
// running list here, and with it the request that could answer again.
void ScoreManager::finish(Submission& submission) {
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [&submission](const auto& held) { return held.get() == &submission; });
    if (found == running_.end()) return;
    std::unique_ptr<Submission> ended = std::move(*found);
    running_.erase(found);
    // Run last: the completion may start another submission. The request's own completion may be
    // what runs this; the client holds it apart from the submission, so the submission may go.
    if (ended->done) ended->done(ended->answer);
}

void ScoreManager::pump() {
    // Only those queued before this pump: a completion that adds a score waits for the next one.
    std::deque<std::uint64_t> ready;
    ready.swap(deferred_);
    for (const std::uint64_t id : ready) {
        for (auto& submission : running_) {
            if (submission->id == id) {
                finish(*submission);
                break;
            }
        }
    }
    // One kept game at a time, and none beside a submission on its way: while the service does not
    // answer, one request at a time finds that out.
    if (baseUrl_.empty() || unsent_.empty() || !running_.empty() || clock_() < nextTry_) return;
    sendUnsent(unsent_.front());
}

std::optional<double> ScoreManager::untilRetry() const {
    if (baseUrl_.empty() || unsent_.empty() || !running_.empty()) return std::nullopt;
    return std::max(0.0, nextTry_ - clock_());
}

void ScoreManager::retryNow() {
    nextTry_ = clock_();
    retryDelay_ = FIRST_RETRY_MS;
}

void ScoreManager::keepForLater(Submission& submission) {
    submission.answer.kept = submission.unsentId != 0;
    for (Unsent& game : unsent_) {
        if (game.id == submission.unsentId) game.sending = false;
    }
    nextTry_ = clock_() + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, LAST_RETRY_MS);
}

void ScoreManager::answeredUnsent(std::uint64_t id) {
    const auto found = std::find_if(unsent_.begin(), unsent_.end(), [id](const Unsent& g) { return g.id == id; });
    if (found == unsent_.end()) return;
    unsent_.erase(found);
    saveUnsent();
    // The service answers, so the next kept game need not wait.
    retryNow();
}

void ScoreManager::sendUnsent(Unsent& game) {
    game.sending = true;
    log_.write("Sending a kept game to the service again");
    auto submission = std::make_unique<Submission>();
    submission->id = nextSubmission_++;
    submission->name = game.name;
    submission->gameData = game.gameData;
    submission->unsentId = game.id;
    running_.push_back(std::move(submission));
    submit(*running_.back());
}

void ScoreManager::loadUnsent() {
    if (!files_.FileExists(UNSENT_SCORES_FILE)) return;
    const auto document = files_.LoadJson(UNSENT_SCORES_FILE);
    const json* games = nullptr;
    if (document && document->is_object()) {
        const auto found = document->find("Games");
        if (found != document->end() && found->is_array()) games = &*found;
    }
    if (games == nullptr) {
        log_.write("The games kept for the service are not in a form the game wrote; they are set aside");
        files_.SetAside(UNSENT_SCORES_FILE, UNSENT_SCORES_SET_ASIDE, FileManager::Aside::Move);
        return;
    }
    std::size_t dropped = 0;
    for (const json& entry : *games) {
        const auto name = entry.is_object() ? readString(entry, "Name") : std::nullopt;
        const auto data = entry.is_object() ? entry.find("GameData") : entry.end();
        if (!name || data == entry.end() || !data->is_object()) {
            ++dropped;
            continue;
        }
        unsent_.push_back(Unsent{nextSubmission_++, *name, *data, false});
    }
    if (dropped > 0) {
        log_.write("Kept games left out as unreadable: " + std::to_string(dropped));
        if (files_.SetAside(UNSENT_SCORES_FILE, UNSENT_SCORES_SET_ASIDE, FileManager::Aside::Copy)) saveUnsent();
    }
    if (!unsent_.empty()) log_.write(std::to_string(unsent_.size()) + " kept games wait for the service");
}

bool ScoreManager::saveUnsent() {
    if (unsent_.empty()) {
        files_.DeleteFile(UNSENT_SCORES_FILE);
        return true;
    }
    json games = json::array();
    for (const Unsent& game : unsent_) games.push_back({{"Name", game.name}, {"GameData", game.gameData}});
    return files_.SaveFile(UNSENT_SCORES_FILE, {{"Games", std::move(games)}});
}

}  // namespace spectra::services
