// Where the lists are read. With a read database (a streaming replica) they are read there while
// it answers and keeps up with the write side; otherwise, and at once when it fails, from the
// write side. /healthz reports the state for a load balancer.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "server/database.h"
#include "server/leaderboard_store.h"

namespace spectra::server {

class ReadSide {
  public:
    // A replica further behind than this is not read: the lists would show games older than
    // players accept (the cache's second already stands between a game and the lists).
    static constexpr std::chrono::seconds MAX_LAG{5};
    // How often the replica's lag is asked, and how long a failed replica is left alone.
    static constexpr std::chrono::seconds RECHECK{1};

    // Without a read URL every read goes to `writes`.
    ReadSide(LeaderboardStore& writes, const std::optional<std::string>& readUrl, std::size_t connections);

    // Runs a read on the replica when it is usable, else (and when it fails) on the write side;
    // when the write side fails too, on a replica that answers though it lags (no leader: nothing
    // newer can have been accepted since it lost the stream).
    template <class Work>
    auto run(Work&& work) -> decltype(work(std::declval<LeaderboardStore&>())) {
        if (useReplica()) {
            try {
                return work(*replica_);
            } catch (const StoreError& error) {
                markFailed(error.what());
            }
        }
        try {
            return work(writes_);
        } catch (const StoreError&) {
            if (!replicaAnswers()) throw;
        }
        return work(*replica_);
    }

    struct Health {
        int status;        // 200 while lists can be read, 503 when nothing serves
        std::string body;  // {"Status": "ready"}, {"Status": "degraded", "Reason": "..."},
                           // {"Status": "down", "Error": "..."}
    };
    // ready: writes and the read side both serve. degraded: the lists come from the write side
    // (the replica fails or lags), or the writes fail while a replica still answers for the
    // lists (submissions answer 503). down: the writes fail and no replica answers.
    Health health();

  private:
    bool useReplica();
    bool replicaAnswers();
    void markFailed(const std::string& why);
    void refresh();  // under mutex_
    // Empty when the replica answers and is within MAX_LAG; `answers` says whether it answered.
    std::string replicaProblem(bool& answers);

    LeaderboardStore& writes_;
    std::unique_ptr<ConnectionPool> pool_;
    std::unique_ptr<LeaderboardStore> replica_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point checkedAt_{};
    bool usable_ = false;     // answers and keeps up
    bool answering_ = false;  // answers
    std::string problem_;
};

}  // namespace spectra::server
