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
#include "server/list_cache.h"
#include "server/periods.h"
#include "server/submission.h"

namespace spectra::server {

inline constexpr int TOP_LIST_LENGTH = 100;

struct TopList {
    Category category = Category::Daily;
    std::vector<TopRow> rows;
    std::string json;  // the gettop100 reply body
    std::chrono::steady_clock::time_point builtAt;  // older than LIST_TTL: served while the database is down
};

// The list of one day's deal.
struct DayList {
    std::string day;
    std::vector<TopRow> rows;
    std::string json;  // the getdaily reply body
    std::chrono::steady_clock::time_point builtAt;
};

class ReadSide;

class LeaderboardService {
  public:
    // Another server may accept games into the same database; a cached list is rebuilt once it
    // is this old, and at once after a game this server accepted.
    static constexpr std::chrono::milliseconds LIST_TTL{1000};

    LeaderboardService(LeaderboardStore& store, const DictionaryHelper& dictionary, const Clock& clock)
        : store_(store), dictionary_(dictionary), verifier_(dictionary), clock_(clock) {}

    // {"DeviceId": "..."}: 128 random bits as 32 hex digits, recorded with the market.
    std::string newDeviceId(std::int64_t market);
    // 200 {"Accepted": true, "Rank": N, "Verified": bool} or 422 {"Accepted": false, "Reason": "..."};
    // a game that does not replay says why in "VerifyReason", a game of a day's deal adds "Day",
    // "DailyRank" and "DailyPlayers". The same game from the same device gets its first reply again.
    Reply submit(const Submission& submission);
    std::shared_ptr<const TopList> top(Category category);
    // The list of a day's deal ("YYYY-MM-DD", valid).
    DayList day(const std::string& day);
    // The server's UTC date.
    std::string today() const;
    // The lists are read through this (a replica, falling back to the store) from now on.
    void readListsFrom(ReadSide* reads) { reads_ = reads; }

    // A day's game enters its list only while that day is within this many days of the server's
    // date: a player whose clock runs ahead or behind still counts, a deal played a week early not.
    static constexpr int DAY_WINDOW = 1;
    // What of a refused game's name and reason is stored.
    static constexpr std::size_t MAX_REFUSED_TEXT_BYTES = 200;

    // A list this old was not rebuilt in time: the database is down and it is served as it was.
    static bool isStale(std::chrono::steady_clock::time_point builtAt);

  private:
    template <class Work>
    auto readLists(Work&& work);
    void invalidateLists(const StoredGame& game);
    static bool withinWindow(const std::string& day, std::int64_t now);
    static nlohmann::json rowsJson(const std::vector<TopRow>& rows);

    LeaderboardStore& store_;
    const DictionaryHelper& dictionary_;
    RecordVerifier verifier_;
    const Clock& clock_;
    ReadSide* reads_ = nullptr;
    ListCache<TopList, std::int64_t> cache_[3]{ListCache<TopList, std::int64_t>(LIST_TTL),
                                               ListCache<TopList, std::int64_t>(LIST_TTL),
                                               ListCache<TopList, std::int64_t>(LIST_TTL)};
    ListCache<DayList, std::string> todayCache_{LIST_TTL};
};

// A random identifier of `bytes` bytes from the system's secure source, as hex digits.
std::string randomHex(std::size_t bytes);

}  // namespace spectra::server
