// What the service keeps: devices, every submitted game with the reply it got, and each device's
// best game of the day, the week and all time. One schema and one set of statements for both
// engines; a migration list brings any older database up to date at start.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"
#include "server/periods.h"

namespace spectra::server {

struct StoredGame {
    std::string deviceId;
    std::int64_t market = 0;
    std::string gameKey;  // the same game from the same device has the same key
    std::string name;
    std::int64_t score = 0;
    double playTime = 0;
    std::string data;  // the game record as submitted, re-encoded
    bool accepted = false;
    std::string reason;
    std::int64_t submittedAt = 0;  // Unix seconds, the server's clock
    bool verified = false;         // replayed move by move from its deal
    std::string day;               // the day of today's deal it was played on, or empty
    // What the fair-play rules need of a game with a move log; empty without one.
    std::string dealKey;           // the deal it starts from: "day:…", "seed:…" or "deal:<digest>"
    std::string moves;             // every word's stacks and column, in order
    std::string playKey;           // the deal and the moves: the same for a copy, whatever the times
    std::string seed;              // the issued deal's seed, or empty
    // Ranks unless a rule of what came before says otherwise: replayed, from a deal this service
    // can vouch for; otherwise why not.
    bool rankable = false;
    std::string rankReason;
};

// Where a stored game stands as it is answered.
struct Placing {
    std::int64_t rank = 0;  // the device's place in today's list, 0 for a refused game
    // The device's place on its day's list and how many devices are on it; 0 and 0 for a game
    // of no day.
    std::int64_t dailyRank = 0;
    std::int64_t dailyPlayers = 0;
    bool ranked = false;        // on the lists
    std::string rankReason;     // why not, when accepted and not ranked
    std::string refusal;        // a game accepted by its rules but refused by what came before
    // A game of an issued deal: on the deal's challenge list, its device's place there and how
    // many devices the list holds.
    bool challenge = false;
    std::int64_t challengeRank = 0;
    std::int64_t challengePlayers = 0;
};

// What the service answered a game with, kept beside it so that the same game sent again is
// answered alike. The store keeps the code and the text as they are given; their meaning is the
// service's.
struct Answer {
    int code = 0;
    std::string text;
    bool operator==(const Answer&) const = default;
};

struct TopRow {
    std::string name;
    double playTime = 0;
    std::int64_t score = 0;
    bool verified = false;
    std::int64_t gameId = 0;  // the game behind the row, which can be watched by it
};

// A ranked game as its record was stored.
struct ListedGame {
    std::int64_t id = 0;
    std::string name;
    std::string data;
};

struct ChallengeRows {
    std::vector<TopRow> rows;
    std::int64_t players = 0;
};

class LeaderboardStore {
  public:
    explicit LeaderboardStore(ConnectionPool& pool) : pool_(pool) {}

    // Applies the migrations the database lacks; safe when several servers start at once.
    void migrate();
    int schemaVersion();

    void recordDevice(const std::string& deviceId, std::int64_t market, std::int64_t now);
    // Whether the service issued this id.
    bool deviceIssued(const std::string& deviceId);
    // Records a device id issued to a client address (kept as a digest, an hour long) unless that
    // address had `perHour` ids in the last hour; false then.
    bool recordDeviceFor(const std::string& deviceId, std::int64_t market, const std::string& addressKey,
                         int perHour, std::int64_t now);
    // Records a deal issued to a device unless it had `perHour` deals in the last hour; false then.
    bool recordDeal(const std::string& seed, const std::string& deviceId, int perHour, std::int64_t now);
    // Stores the game once per device and key. A new accepted game is ranked, and `answer` gets
    // its device's places as the game arrives; what it gives is stored with the game. A day's list
    // keeps each device's first game that enters it.
    // Games that arrive together (and device ids and deals issued meanwhile) are stored in one
    // transaction, tried whole, then each behind its own savepoint when one fails.
    // A game stored before gets its stored answer back unchanged.
    Answer submit(const StoredGame& game, const std::function<Answer(const Placing&)>& answer);
    // Best first: higher score, then the game stored first; one row per device.
    std::vector<TopRow> top(Category category, std::int64_t now, int limit);
    // The list of one day's deal ("YYYY-MM-DD"), in the same order; only replayed games are on it.
    std::vector<TopRow> topOfDay(const std::string& day, int limit);
    // A game that ranked, by its id; absent for any other id, and once its record is pruned.
    std::optional<ListedGame> listedGame(std::int64_t id);
    // The list of an issued deal's challenge (its seed as sixteen hex digits), in the same order;
    // absent when the service never issued that deal.
    std::optional<ChallengeRows> topOfChallenge(const std::string& seed, int limit);
    // The answer stored with a game, absent when the game is not stored.
    std::optional<Answer> find(const std::string& deviceId, const std::string& gameKey);
    std::int64_t storedGames(bool acceptedOnly);
    // What no list reads any more: rows of past days and weeks in the lists of the period,
    // day lists past DAY_LIST_DAYS, refused games past KEEP_GAME_DAYS, and the records of older
    // accepted games that no list row points to (their key and reply stay, so that the same
    // game sent again is still answered as before). Returns the rows removed or emptied.
    struct Pruned {
        std::int64_t periodRows = 0, dayRows = 0, refusedGames = 0, emptiedRecords = 0;
    };
    Pruned prune(std::int64_t now);
    static constexpr int DAY_LIST_DAYS = 31;
    static constexpr int KEEP_GAME_DAYS = 8;

    // Empty when a write can be made and committed now; else why not (the database does not
    // answer, refuses writes, or the disk of an SQLite file is all but full).
    std::string healthProblem();
    bool healthy() { return healthProblem().empty(); }
    // An SQLite file's disk with less free than this cannot take the games of a busy hour.
    static constexpr std::uint64_t MIN_FREE_DISK_BYTES = 64ull * 1024 * 1024;

    // A rank beyond this is reported as MAX_EXACT_RANK + 1: far below any list, and not worth a
    // count over every device of the day.
    static constexpr std::int64_t MAX_EXACT_RANK = 1000;
    // Games stored in one transaction at most.
    static constexpr std::size_t MAX_BATCH = 256;

  private:
    // A write waiting for its turn in the writer's next transaction.
    struct Pending {
        std::function<void(Connection&)> work;  // may run twice: the batch is tried whole, then one by one
        std::chrono::steady_clock::time_point deadline;  // how long it may wait for a new leader
        std::exception_ptr error;
        bool done = false;
        // Woken once: when the game is stored, or when it is its turn to store the queue.
        std::condition_variable wake;
    };
    // Runs `work` in the writer's next transaction, with whatever other writes arrive meanwhile:
    // one synced commit for them all. Its result, or its failure rethrown.
    void writeInTurn(Pending& mine);
    template <class Work>
    auto inTurn(std::chrono::steady_clock::time_point deadline, Work&& work)
        -> decltype(work(std::declval<Connection&>())) {
        std::optional<decltype(work(std::declval<Connection&>()))> result;
        Pending mine;
        mine.work = [&](Connection& c) { result = work(c); };
        mine.deadline = deadline;
        writeInTurn(mine);
        return std::move(*result);
    }
    template <class Work>
    auto inTurn(Work&& work) -> decltype(work(std::declval<Connection&>())) {
        return inTurn(pool_.leaderDeadline(), std::forward<Work>(work));
    }
    std::int64_t placeToday(const StoredGame& game, std::chrono::steady_clock::time_point deadline);
    std::int64_t placeToday(Connection& c, const StoredGame& game);
    Answer storeOne(Connection& c, const StoredGame& game, std::int64_t rank,
                    const std::function<Answer(const Placing&)>& answer);
    void storeBatch(const std::vector<Pending*>& batch);

    ConnectionPool& pool_;
    std::mutex batchMutex_;
    std::vector<Pending*> queue_;
    bool batchRunning_ = false;
};

}  // namespace spectra::server
