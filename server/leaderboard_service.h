// The service's work behind the HTTP routes: device ids, checked submissions, the three lists
// (cached, since every player asks for them far more often than anyone submits).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/dictionary_helper.h"
#include "core/record_verifier.h"
#include "server/leaderboard_store.h"
#include "server/periods.h"
#include "server/submission.h"

namespace spectra::server {

inline constexpr int TOP_LIST_LENGTH = 100;

struct TopList {
    Category category = Category::Daily;
    std::vector<TopRow> rows;
    std::string json;  // the gettop100 reply body
};

class LeaderboardService {
  public:
    // Another server may accept games into the same database; a cached list is rebuilt once it
    // is this old, and at once after a game this server accepted.
    static constexpr std::chrono::milliseconds LIST_TTL{1000};

    LeaderboardService(LeaderboardStore& store, const DictionaryHelper& dictionary, const Clock& clock)
        : store_(store), verifier_(dictionary), clock_(clock) {}

    // {"DeviceId": "..."}: 128 random bits as 32 hex digits, recorded with the market.
    std::string newDeviceId(std::int64_t market);
    // 200 {"Accepted": true, "Rank": N} or 422 {"Accepted": false, "Reason": "..."}; the same game
    // from the same device gets its first reply again.
    Reply submit(const Submission& submission);
    std::shared_ptr<const TopList> top(Category category);

  private:
    struct CachedList {
        std::mutex mutex;
        std::shared_ptr<const TopList> list;
        std::int64_t periodStart = -1;
        std::chrono::steady_clock::time_point builtAt;
    };
    void invalidateLists();

    LeaderboardStore& store_;
    RecordVerifier verifier_;
    const Clock& clock_;
    CachedList cache_[3];
};

// A random identifier of `bytes` bytes from the system's secure source, as hex digits.
std::string randomHex(std::size_t bytes);

}  // namespace spectra::server
