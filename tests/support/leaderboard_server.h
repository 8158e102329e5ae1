// A leaderboard service on 127.0.0.1 for the tests: issues device identifiers, takes submissions and
// lists them from memory, records every request as it arrived, and can answer slowly or badly.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "loopback_server.h"

namespace spectra::test {

// Plays the leaderboard service over real HTTP. Each handler first goes through record(), which
// logs the request and holds it there if its reply is marked slow; the handler then sends the
// configured body or a default one. Submissions also feed an in-memory list, from which the top
// list is built on request. Handlers run on the server's threads while the test sets replies and
// reads the log, so replies, log and list share one mutex.
struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as on the request line
    std::string contentType;
    std::string body;
};

class LeaderboardServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;   // empty: a fresh identifier "device-<n>"
        bool slow = false;  // held until release() or the server stops
    };

    LeaderboardServer() {
        auto& routes = server_.routes();
        // One request per connection: a kept-alive one would hold up stopping the server.
        routes.set_keep_alive_max_count(1);
        routes.Get("/services/utility/generateDeviceId", [this](const httplib::Request& req,
                                                                httplib::Response& res) {
            const Reply reply = record(req, identifierReply_);
            res.status = reply.status;
            // record() has let go of the mutex by now, so nextIdentifier() can take it. A
            // configured body uses up no number.
            res.set_content(reply.body.empty() ? nextIdentifier() : reply.body, "application/json");
        });
        routes.Post("/services/leaderboard/submitData", [this](const httplib::Request& req,
                                                               httplib::Response& res) {
            const Reply reply = record(req, submitReply_);
            // Comes after any slow hold and with the mutex free, so the hook may call requests()
            // and will find this submission there, though it is not yet in the top list.
            if (onSubmit_) onSubmit_(req);
            // Listed whatever status is configured: a submission answered with 500 still shows up
            // in the top list.
            keepSubmission(req.body);
            res.status = reply.status;
            res.set_content(reply.body.empty() ? R"({"Status":"Success"})" : reply.body, "application/json");
        });
        routes.Post("/services/leaderboard/newDeal", [this](const httplib::Request& req, httplib::Response& res) {
            const Reply reply = record(req, dealReply_);
            res.status = reply.status;
            res.set_content(reply.body.empty() ? R"({"Seed":"0123456789abcdef"})" : reply.body, "application/json");
        });
        routes.Get("/services/leaderboard/gettop100",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       record(req, Reply{});
                       res.set_content(topList(req.get_param_value("category")).dump(), "application/json");
                   });
        // Last, so that every route exists before the first request can arrive; site() has its
        // port only from here on.
        server_.start();
    }
    ~LeaderboardServer() {
        // Wakes held handlers first; otherwise stop() would have to wait for them to run out their
        // ten seconds.
        release();
        server_.stop();
    }
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    std::string site() const { return server_.url(""); }
    std::string baseUrl() const { return site() + "/services/"; }

    // Set before the requests they are meant for go out.
    void answerIdentifierWith(Reply reply) {
        std::lock_guard lock(mutex_);
        identifierReply_ = std::move(reply);
    }
    // Empty body: the deal 0123456789abcdef.
    void answerDealWith(Reply reply) {
        std::lock_guard lock(mutex_);
        dealReply_ = std::move(reply);
    }
    void answerSubmissionWith(Reply reply) {
        std::lock_guard lock(mutex_);
        submitReply_ = std::move(reply);
    }
    // Runs on the server's thread as a submission arrives, before it is answered.
    void onSubmit(std::function<void(const httplib::Request&)> hook) {
        std::lock_guard lock(mutex_);
        onSubmit_ = std::move(hook);
    }
    // Lasts for the life of the server: nothing resets the flag, so later slow replies go out at
    // once.
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        releasedChanged_.notify_all();
    }

    std::vector<ReceivedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<ReceivedRequest> requestsTo(const std::string& path) const {
        std::vector<ReceivedRequest> out;
        for (auto& r : requests()) {
            // Compares only the beginning, so "/services/leaderboard/gettop100" also finds
            // "/services/leaderboard/gettop100?category=Daily".
            if (r.target.compare(0, path.size(), path) == 0) out.push_back(r);
        }
        return out;
    }

  private:
    Reply record(const httplib::Request& req, const Reply& configured) {
        std::unique_lock lock(mutex_);
        requests_.push_back({req.method, req.target, req.get_header_value("Content-Type"), req.body});
        // Copied before the wait, which gives up the mutex: setting another reply meanwhile does
        // not change the one being held.
        const Reply reply = configured;
        if (reply.slow)
            releasedChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        return reply;
    }
    std::string nextIdentifier() {
        std::lock_guard lock(mutex_);
        return nlohmann::json{{"DeviceId", "device-" + std::to_string(++issued_)}}.dump();
    }
    void keepSubmission(const std::string& body) {
        // With exceptions off, malformed JSON gives a discarded value, which is no object and so
        // is dropped on the next line.
        const auto value = nlohmann::json::parse(body, nullptr, false);
        if (!value.is_object() || !value.contains("gameData") || !value["gameData"].is_object()) return;
        const auto& game = value["gameData"];
        std::lock_guard lock(mutex_);
        listed_.push_back({{"Name", value.value("name", "")},
                           {"PlayTime", game.value("TotalGameTime", 0.0)},
                           {"Score", game.value("TotalScore", 0)}});
    }
    // The category only selects the number sent back; the ranks are the same for all of them, and
    // an unknown name gives 0.
    nlohmann::json topList(const std::string& category) const {
        const int number = category == "Daily" ? 1 : category == "Weekly" ? 2 : category == "AllTime" ? 3 : 0;
        std::lock_guard lock(mutex_);
        auto ranks = listed_;
        // Sorts a copy, so listed_ stays in order of arrival and ties keep that order: scores 50,
        // 70, 50 come out as 70, first 50, second 50. The cut to 100 must follow the sort, or it
        // would drop the latest instead of the lowest.
        std::stable_sort(ranks.begin(), ranks.end(),
                         [](const auto& a, const auto& b) { return a["Score"] > b["Score"]; });
        if (ranks.size() > 100) ranks.resize(100);
        return {{"Category", number}, {"Ranks", ranks}};
    }

    // Declared first and so destroyed last, after the members its handlers use; hence the explicit
    // stop() in the destructor.
    LoopbackServer server_;
    mutable std::mutex mutex_;
    std::condition_variable releasedChanged_;
    bool released_ = false;
    Reply dealReply_;
    Reply identifierReply_;
    Reply submitReply_;
    std::function<void(const httplib::Request&)> onSubmit_;
    std::vector<ReceivedRequest> requests_;
    std::vector<nlohmann::json> listed_;
    int issued_ = 0;
};

}  // namespace spectra::test
