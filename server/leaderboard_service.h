// The service's work behind the HTTP routes: device ids, checked submissions, the three lists
// (cached, since every player asks for them far more often than anyone submits).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/dictionary_helper.h"
#include "core/record_verifier.h"
#include "core/replay.h"
#include "server/leaderboard_store.h"
#include "server/list_cache.h"
#include "server/periods.h"
#include "server/submission.h"

namespace spectra::server {

inline constexpr int TOP_LIST_LENGTH = 100;

// What a request is answered with: a status and a JSON body.
struct Reply {
    int status = 200;
    std::string body;
    bool operator==(const Reply&) const = default;
};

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

// The list of a challenge: an issued deal sent on as a code.
struct ChallengeList {
    std::string code;  // as links carry it
    std::int64_t players = 0;
    std::vector<TopRow> rows;
    std::string json;  // the getchallenge reply body
};

class ReadSide;

class LeaderboardService {
  public:
    // Another server may accept games into the same database; a cached list is rebuilt once it
    // is this old, and at once after a game this server accepted.
    static constexpr std::chrono::milliseconds LIST_TTL{1000};

    LeaderboardService(LeaderboardStore& store, const DictionaryHelper& dictionary, const Clock& clock)
        : store_(store), dictionary_(dictionary), verifier_(dictionary), clock_(clock) {}

    // How much the service hands out, per hour; 0: no limit.
    struct IssueLimits {
        int deviceIdsPerAddress = 20;
        int dealsPerDevice = 12;
    };
    void setLimits(IssueLimits limits) { limits_ = limits; }

    // {"DeviceId": "..."}: 128 random bits as 32 hex digits, recorded with the market; absent
    // once the address has had its ids for the hour.
    std::optional<std::string> newDeviceId(std::int64_t market, const std::string& address);
    // The body {"applicationId": 1, "deviceId": "..."}: 200 {"Seed": "<16 hex digits>"}, a deal
    // bound to that device for one game; 400 for a body that is no such request, 403 for a device
    // id the service did not issue, 429 once the device has had its deals for the hour.
    Reply newDeal(std::string_view body);
    // 200 {"Accepted": true, "Rank": N, "Verified": bool, "Ranked": bool} or 422 {"Accepted": false,
    // "Reason": "..."}; a game that does not replay says why in "VerifyReason", one that ranks on no
    // list why in "RankReason", a game of a day's deal adds "Day", "DailyRank" and "DailyPlayers",
    // one on the challenge list of an issued deal "Challenge" (its code), "ChallengeRank" and
    // "ChallengePlayers".
    // The same game from the same device gets its first reply again.
    Reply submit(const Submission& submission);
    std::shared_ptr<const TopList> top(Category category);
    // The list when it is fresh in the cache; null when it would have to be read.
    std::shared_ptr<const TopList> topInHand(Category category);
    // The list of a day's deal ("YYYY-MM-DD", valid).
    DayList day(const std::string& day);
    // The public record of a ranked game, {"Id", "Name", "Game"}: the record as the game reads it
    // and nothing else of what was sent (no device, no market). Absent for an id no list has had.
    std::optional<std::string> listedGame(std::int64_t id);
    // The same, decoded, for the page that replays it.
    struct Watchable {
        std::int64_t id = 0;
        std::string name;
        PublicRecord record;
    };
    std::optional<Watchable> watchable(std::int64_t id);
    // The game turn by turn, through the replay that ranked it.
    GameReplay replay(const PublicRecord& record) const { return replayTurns(dictionary_, record); }
    // The list of the challenge of an issued deal; absent for a deal the service never issued.
    std::optional<ChallengeList> challenge(std::uint64_t seed);
    // The server's UTC date.
    std::string today() const;
    // The lists are read through this (a replica, falling back to the store) from now on.
    void readListsFrom(ReadSide* reads) { reads_ = reads; }

    // What of a refused game's name and reason is stored.
    static constexpr std::size_t MAX_REFUSED_TEXT_BYTES = 200;
    // The longest a turn of a ranked game may take on the game's clock (a game left running):
    // a play time beyond the words' turns is not one a game reaches.
    static constexpr double MAX_TURN_MS = 2 * 3600 * 1000.0;
    // Yesterday's deal still ranks when its play time reaches back to before midnight, give or
    // take this much for a pause and the way to the service.
    static constexpr std::int64_t MIDNIGHT_GRACE_SECONDS = 600;

    // A list this old was not rebuilt in time: the database is down and it is served as it was.
    static bool isStale(std::chrono::steady_clock::time_point builtAt);

  private:
    template <class Work>
    auto readLists(Work&& work);
    void invalidateLists(const StoredGame& game);
    // Why a replayed game cannot rank whatever came before it, or empty; sets the game's keys.
    std::string fairPlayReason(const PublicRecord& record, StoredGame& game) const;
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
    IssueLimits limits_;
};

// A random identifier of `bytes` bytes from the system's secure source, as hex digits.
std::string randomHex(std::size_t bytes);

}  // namespace spectra::server
