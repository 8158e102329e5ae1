// The statements of the service. Every write runs in one transaction; every value is bound.
#include "server/leaderboard_store.h"

#include <sys/statvfs.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <algorithm>
#include <optional>

#include "core/daily_deal.h"

namespace spectra::server {

namespace {

struct Migration {
    int version;
    // The statements, with {ID} standing for each engine's own auto-numbered key.
    std::vector<const char*> statements;
};

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list{
        {1,
         {"CREATE TABLE devices (device_id TEXT PRIMARY KEY, market BIGINT NOT NULL, created_at BIGINT NOT NULL)",
          "CREATE TABLE games (id {ID}, device_id TEXT NOT NULL, game_key TEXT NOT NULL, name TEXT NOT NULL, "
          "market BIGINT NOT NULL, score BIGINT NOT NULL, play_time DOUBLE PRECISION NOT NULL, "
          "submitted_at BIGINT NOT NULL, accepted INTEGER NOT NULL, reason TEXT NOT NULL, "
          "reply_status INTEGER NOT NULL, reply_body TEXT NOT NULL, data TEXT NOT NULL, "
          "UNIQUE (device_id, game_key))",
          "CREATE TABLE device_best (period TEXT NOT NULL, device_id TEXT NOT NULL, period_start BIGINT NOT NULL, "
          "score BIGINT NOT NULL, play_time DOUBLE PRECISION NOT NULL, name TEXT NOT NULL, game_id BIGINT NOT NULL, "
          "PRIMARY KEY (period, device_id))",
          "CREATE INDEX device_best_rank ON device_best (period, period_start, score DESC, play_time DESC, game_id)",
          "CREATE INDEX games_submitted ON games (submitted_at)"}},
        // Replayed games, and one list per day's deal.
        {2,
         {"ALTER TABLE games ADD COLUMN verified INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE games ADD COLUMN deal_day TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE device_best ADD COLUMN verified INTEGER NOT NULL DEFAULT 0",
          "CREATE TABLE daily_deal (day TEXT NOT NULL, device_id TEXT NOT NULL, score BIGINT NOT NULL, "
          "play_time DOUBLE PRECISION NOT NULL, name TEXT NOT NULL, game_id BIGINT NOT NULL, "
          "PRIMARY KEY (day, device_id))",
          "CREATE INDEX daily_deal_rank ON daily_deal (day, score DESC, play_time DESC, game_id)"}},
        // How many devices each day's list holds, kept as they join rather than counted per game.
        {3,
         {"CREATE TABLE day_players (day TEXT PRIMARY KEY, players BIGINT NOT NULL)",
          "INSERT INTO day_players (day, players) SELECT day, COUNT(*) FROM daily_deal GROUP BY day"}},
        // Fair lists: issued devices and deals, one claim per play, per device and day, per deal;
        // ties go to the game stored first; a game that did not replay ranks nowhere.
        {4,
         {"ALTER TABLE games ADD COLUMN ranked INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE games ADD COLUMN rank_reason TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE games ADD COLUMN deal_key TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE games ADD COLUMN moves TEXT NOT NULL DEFAULT ''",
          "CREATE INDEX games_device_deal ON games (device_id, deal_key)",
          "CREATE TABLE device_issues (address_key TEXT NOT NULL, issued_at BIGINT NOT NULL)",
          "CREATE INDEX device_issues_address ON device_issues (address_key, issued_at)",
          "CREATE INDEX device_issues_time ON device_issues (issued_at)",
          "CREATE TABLE issued_deals (seed TEXT PRIMARY KEY, device_id TEXT NOT NULL, issued_at BIGINT NOT NULL, "
          "game_id BIGINT)",
          "CREATE INDEX issued_deals_device ON issued_deals (device_id, issued_at)",
          "CREATE TABLE plays (play_key TEXT PRIMARY KEY, device_id TEXT NOT NULL, game_id BIGINT NOT NULL)",
          "CREATE TABLE day_firsts (day TEXT NOT NULL, device_id TEXT NOT NULL, game_id BIGINT NOT NULL, "
          "PRIMARY KEY (day, device_id))",
          "DELETE FROM device_best WHERE verified = 0",
          "CREATE INDEX device_best_first ON device_best (period, period_start, score DESC, game_id)",
          "CREATE INDEX daily_deal_first ON daily_deal (day, score DESC, game_id)"}},
        // A listed game can be watched by its id: the rows kept through the fair lists' upgrade
        // were replayed, so their games count as ranked.
        {5,
         {"UPDATE games SET ranked = 1 WHERE id IN (SELECT game_id FROM device_best) "
          "OR id IN (SELECT game_id FROM daily_deal)"}},
        // One list per challenge (an issued deal sent on as a code): each device's first
        // replayed game of the deal.
        {6,
         {"CREATE TABLE challenge_best (seed TEXT NOT NULL, device_id TEXT NOT NULL, score BIGINT NOT NULL, "
          "play_time DOUBLE PRECISION NOT NULL, name TEXT NOT NULL, game_id BIGINT NOT NULL, "
          "PRIMARY KEY (seed, device_id))",
          "CREATE INDEX challenge_best_first ON challenge_best (seed, score DESC, game_id)"}},
    };
    return list;
}

std::string forDialect(const char* statement, Dialect dialect) {
    std::string text(statement);
    const auto at = text.find("{ID}");
    if (at != std::string::npos) {
        text.replace(at, 4,
                     dialect == Dialect::SQLite ? "INTEGER PRIMARY KEY"
                                                : "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    return text;
}

// Rolls back unless committed, so that an exception never leaves a transaction open.
class Transaction {
  public:
    explicit Transaction(Connection& c) : c_(c) { c_.beginWrite(); }
    ~Transaction() {
        if (!done_) c_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        c_.commit();
        done_ = true;
    }
    void rollback() {
        c_.rollback();
        done_ = true;
    }

  private:
    Connection& c_;
    bool done_ = false;
};

constexpr const char* FIND_GAME =
    "SELECT reply_status, reply_body FROM games WHERE device_id = $1 AND game_key = $2";
// A game found stored may be one whose commit the leader made and no standby confirmed (its link
// went before the answer): written to again, it makes this commit wait for the standby as a new
// game's would, and the answer follows that.
constexpr const char* TOUCH_GAME =
    "UPDATE games SET reply_status = reply_status WHERE device_id = $1 AND game_key = $2 "
    "RETURNING reply_status, reply_body";
constexpr const char* ADD_DEVICE =
    "INSERT INTO devices (device_id, market, created_at) VALUES ($1, $2, $3) ON CONFLICT (device_id) DO NOTHING";
constexpr const char* ADD_GAME =
    "INSERT INTO games (device_id, game_key, name, market, score, play_time, submitted_at, accepted, reason, "
    "reply_status, reply_body, data, verified, deal_day, deal_key, moves) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
    "0, '', $10, $11, $12, $13, $14) ON CONFLICT (device_id, game_key) DO NOTHING RETURNING id";
constexpr const char* SET_RANKED = "UPDATE games SET ranked = $1, rank_reason = $2 WHERE id = $3";
// The device's earlier games of one deal, for a game sent again with more words.
constexpr const char* EARLIER_OF_DEAL =
    "SELECT moves FROM games WHERE device_id = $1 AND deal_key = $2 AND accepted = 1 AND moves <> ''";
constexpr const char* CLAIM_PLAY =
    "INSERT INTO plays (play_key, device_id, game_id) VALUES ($1, $2, $3) ON CONFLICT (play_key) DO NOTHING "
    "RETURNING game_id";
constexpr const char* PLAY_OWNER = "SELECT device_id FROM plays WHERE play_key = $1";
constexpr const char* CLAIM_DAY =
    "INSERT INTO day_firsts (day, device_id, game_id) VALUES ($1, $2, $3) ON CONFLICT (day, device_id) DO NOTHING "
    "RETURNING game_id";
constexpr const char* CLAIM_DEAL =
    "UPDATE issued_deals SET game_id = $1 WHERE seed = $2 AND device_id = $3 AND game_id IS NULL RETURNING game_id";
constexpr const char* DEAL_OWNER = "SELECT device_id FROM issued_deals WHERE seed = $1";
constexpr const char* DEVICE_KNOWN = "SELECT 1 FROM devices WHERE device_id = $1";
constexpr const char* ISSUES_OF_ADDRESS =
    "SELECT COUNT(*) FROM device_issues WHERE address_key = $1 AND issued_at > $2";
constexpr const char* ADD_ISSUE = "INSERT INTO device_issues (address_key, issued_at) VALUES ($1, $2)";
constexpr const char* FORGET_ISSUES = "DELETE FROM device_issues WHERE issued_at <= $1";
constexpr const char* DEALS_OF_DEVICE = "SELECT COUNT(*) FROM issued_deals WHERE device_id = $1 AND issued_at > $2";
constexpr const char* ADD_DEAL = "INSERT INTO issued_deals (seed, device_id, issued_at) VALUES ($1, $2, $3)";
// A device's row is replaced by a game of a newer period, or by a better game of the same one.
// One statement for the three lists: a round trip per game, not three.
constexpr const char* RAISE_BEST =
    "INSERT INTO device_best (period, device_id, period_start, score, play_time, name, game_id, verified) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8), ($9, $2, $10, $4, $5, $6, $7, $8), ($11, $2, $12, $4, $5, $6, $7, $8) "
    "ON CONFLICT (period, device_id) DO UPDATE SET "
    "period_start = excluded.period_start, score = excluded.score, play_time = excluded.play_time, "
    "name = excluded.name, game_id = excluded.game_id, verified = excluded.verified "
    "WHERE device_best.period_start < excluded.period_start OR (device_best.period_start = excluded.period_start "
    "AND excluded.score > device_best.score)";
constexpr const char* DEVICE_BEST =
    "SELECT score, game_id FROM device_best WHERE period = $1 AND device_id = $2 AND period_start = $3";
// Counting costs one index step per better device, so the count stops at MAX_EXACT_RANK.
// Rows above are those of a higher score and those of the same score stored earlier. The
// device's own row equals its best and so is never counted.
constexpr const char* PLACES_ABOVE =
    "SELECT COUNT(*) FROM (SELECT 1 FROM device_best WHERE period = $1 AND period_start = $2 "
    "AND (score > $3 OR (score = $3 AND game_id < $4)) LIMIT $5) AS better";
// The game's record goes in with its reply: the row is written whole once, not once more for the reply.
constexpr const char* SET_REPLY = "UPDATE games SET reply_status = $1, reply_body = $2, data = $3 WHERE id = $4";
constexpr const char* TOP =
    "SELECT name, play_time, score, verified, game_id FROM device_best WHERE period = $1 AND period_start = $2 "
    "ORDER BY score DESC, game_id LIMIT $3";
// The first game of a device that enters a day's list stays its row.
constexpr const char* ENTER_DAY =
    "INSERT INTO daily_deal (day, device_id, score, play_time, name, game_id) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (day, device_id) DO NOTHING RETURNING game_id";
constexpr const char* COUNT_DAY_PLAYER =
    "INSERT INTO day_players (day, players) VALUES ($1, 1) ON CONFLICT (day) DO UPDATE SET "
    "players = day_players.players + 1";
constexpr const char* DAY_ROW = "SELECT score, game_id FROM daily_deal WHERE day = $1 AND device_id = $2";
constexpr const char* DAY_ABOVE =
    "SELECT COUNT(*) FROM (SELECT 1 FROM daily_deal WHERE day = $1 AND (score > $2 OR (score = $2 AND game_id < $3)) "
    "LIMIT $4) AS better";
constexpr const char* DAY_PLAYERS = "SELECT players FROM day_players WHERE day = $1";
constexpr const char* DAY_TOP =
    "SELECT name, play_time, score, game_id FROM daily_deal WHERE day = $1 ORDER BY score DESC, game_id LIMIT $2";
// Only a game that ranked, whose record is still kept (a game that left every list loses it).
constexpr const char* LISTED_GAME =
    "SELECT name, data FROM games WHERE id = $1 AND ranked = 1 AND verified = 1 AND data <> ''";
// A challenge's list, kept like a day's: the first game of a device that enters it stays its row.
constexpr const char* ENTER_CHALLENGE =
    "INSERT INTO challenge_best (seed, device_id, score, play_time, name, game_id) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (seed, device_id) DO NOTHING";
constexpr const char* CHALLENGE_ROW = "SELECT score, game_id FROM challenge_best WHERE seed = $1 AND device_id = $2";
constexpr const char* CHALLENGE_ABOVE =
    "SELECT COUNT(*) FROM (SELECT 1 FROM challenge_best WHERE seed = $1 AND (score > $2 OR (score = $2 AND "
    "game_id < $3)) LIMIT $4) AS better";
constexpr const char* CHALLENGE_PLAYERS = "SELECT COUNT(*) FROM challenge_best WHERE seed = $1";
// Without the games' ids: the page of a challenge links to no replay, which would show the deal
// to friends who have yet to play it.
constexpr const char* CHALLENGE_TOP =
    "SELECT name, play_time, score FROM challenge_best WHERE seed = $1 ORDER BY score DESC, game_id LIMIT $2";

// True when every word of `earlier` opens `later` (the moves are ";"-separated words).
bool opens(const std::string& earlier, const std::string& later) {
    return later.size() >= earlier.size() && later.compare(0, earlier.size(), earlier) == 0 &&
           (later.size() == earlier.size() || later[earlier.size()] == ';');
}

// The claims of a game on what only one game may have: its play, its device's first game of a
// day, its issued deal. Each is taken whether or not the game ranks, so the first game received
// holds it; the first claim lost is the reason it does not rank.
std::string claim(Connection& c, const StoredGame& game, std::int64_t id, bool& copied) {
    std::string reason;
    copied = false;
    const auto lost = [&reason](std::string why) {
        if (reason.empty()) reason = std::move(why);
    };
    if (!game.playKey.empty() && c.query(CLAIM_PLAY, {game.playKey, game.deviceId, id}).empty()) {
        const auto owner = c.query(PLAY_OWNER, {game.playKey});
        copied = !owner.empty() && owner[0].text(0) != game.deviceId;
        lost(copied
                 ? "the same game (the same deal and moves) was sent first from another device"
                 : "the same game (the same deal and moves) was sent before from this device");
    }
    if (!game.rankReason.empty()) lost(game.rankReason);
    if (!game.day.empty() && c.query(CLAIM_DAY, {game.day, game.deviceId, id}).empty())
        lost("a later game of the day's deal " + game.day + ": the first one this device sent is the one that counts");
    if (!game.seed.empty() && c.query(CLAIM_DEAL, {id, game.seed, game.deviceId}).empty()) {
        const auto owner = c.query(DEAL_OWNER, {game.seed});
        lost(owner.empty()                          ? "the deal was not issued by this service"
             : owner[0].text(0) != game.deviceId
                 ? "a challenge: the deal was issued to another device, so the game ranks on its challenge's list only"
                                                   : "the deal was played already by this device");
    }
    return reason;
}

std::optional<Answer> storedAnswer(Connection& c, const StoredGame& game, const char* sql = FIND_GAME) {
    const auto rows = c.query(sql, {game.deviceId, game.gameKey});
    if (rows.empty()) return std::nullopt;
    return Answer{static_cast<int>(rows[0].integer(0)), rows[0].text(1)};
}

}  // namespace

void LeaderboardStore::migrate() {
    auto c = pool_.acquire();
    // Building an index over a large table takes what it takes.
    c->setTimeout(std::chrono::milliseconds(0));
    Transaction t(*c);
    // Servers starting together take turns; the second finds the work done.
    if (c->dialect() == Dialect::PostgreSQL) c->execute("SELECT pg_advisory_xact_lock(736174)");
    c->execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    int current = 0;
    for (const SqlRow& row : c->query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"))
        current = static_cast<int>(row.integer(0));
    for (const Migration& m : migrations()) {
        if (m.version <= current) continue;
        for (const char* statement : m.statements) c->execute(forDialect(statement, c->dialect()));
        c->execute("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                   {static_cast<std::int64_t>(m.version), static_cast<std::int64_t>(std::time(nullptr))});
    }
    t.commit();
    c->setTimeout(STATEMENT_TIMEOUT);
}

int LeaderboardStore::schemaVersion() {
    return pool_.run([](Connection& c) {
        const auto rows = c.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        return rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
    });
}

void LeaderboardStore::recordDevice(const std::string& deviceId, std::int64_t market, std::int64_t now) {
    inTurn([&](Connection& c) {
        c.execute(ADD_DEVICE, {deviceId, market, now});
        return true;
    });
}

bool LeaderboardStore::deviceIssued(const std::string& deviceId) {
    return pool_.run([&](Connection& c) { return !c.query(DEVICE_KNOWN, {deviceId}).empty(); });
}

bool LeaderboardStore::recordDeviceFor(const std::string& deviceId, std::int64_t market,
                                       const std::string& addressKey, int perHour, std::int64_t now) {
    // Run again after a link lost at its commit, the device is there already and the address
    // counted once more: one id of its hour's allowance, not a second device.
    return inTurn([&](Connection& c) {
        c.execute(FORGET_ISSUES, {now - 3600});
        if (perHour > 0 && c.query(ISSUES_OF_ADDRESS, {addressKey, now - 3600}).at(0).integer(0) >= perHour)
            return false;
        c.execute(ADD_ISSUE, {addressKey, now});
        c.execute(ADD_DEVICE, {deviceId, market, now});
        return true;
    });
}

bool LeaderboardStore::recordDeal(const std::string& seed, const std::string& deviceId, int perHour,
                                  std::int64_t now) {
    return inTurn([&](Connection& c) {
        // Run again after a link lost at its commit, the deal may be in already.
        if (const auto owner = c.query(DEAL_OWNER, {seed}); !owner.empty()) {
            if (owner[0].text(0) == deviceId) return true;
            throw StoreError("a deal's seed came up twice");
        }
        if (perHour > 0 && c.query(DEALS_OF_DEVICE, {deviceId, now - 3600}).at(0).integer(0) >= perHour)
            return false;
        c.execute(ADD_DEAL, {seed, deviceId, now});
        return true;
    });
}

// One game inside the batch's transaction: the stored answer when it is there, else the new game
// stored, ranked and answered.
Answer LeaderboardStore::storeOne(Connection& c, const StoredGame& game, std::int64_t rank,
                                  const std::function<Answer(const Placing&)>& answer) {
    if (auto earlier = storedAnswer(c, game, TOUCH_GAME)) return *earlier;
    Placing placing{rank, 0, 0, false, {}, {}};
    bool accepted = game.accepted;
    std::string reason = game.reason;
    if (accepted && !game.dealKey.empty()) {
        // One deal, one game: a game that goes on from one this device sent is the same game again.
        for (const SqlRow& row : c.query(EARLIER_OF_DEAL, {game.deviceId, game.dealKey})) {
            if (opens(row.text(0), game.moves)) {
                accepted = false;
                reason = placing.refusal = "the game goes on from one this device sent before";
                break;
            }
        }
    }
    const auto added =
        c.query(ADD_GAME, {game.deviceId, game.gameKey, game.name, game.market, game.score, game.playTime,
                           game.submittedAt, static_cast<std::int64_t>(accepted ? 1 : 0), reason, std::string(),
                           static_cast<std::int64_t>(game.verified ? 1 : 0), game.day, game.dealKey, game.moves});
    if (added.empty()) {
        // Another server stored the same game a moment ago; its answer is the one to repeat.
        if (auto earlier = storedAnswer(c, game, TOUCH_GAME)) return *earlier;
        throw StoreError("a game stored by another server is not there");
    }
    const std::int64_t id = added[0].integer(0);
    bool copied = false;
    if (accepted) {
        placing.rankReason = game.dealKey.empty() ? game.rankReason : claim(c, game, id, copied);
        if (placing.rankReason.empty() && !game.rankable) placing.rankReason = "the game does not rank";
        placing.ranked = placing.rankReason.empty();
        c.execute(SET_RANKED, {static_cast<std::int64_t>(placing.ranked ? 1 : 0), placing.rankReason, id});
    }
    if (!placing.ranked) placing.rank = 0;
    if (placing.ranked) {
        std::vector<SqlValue> params{std::string(categoryName(ALL_CATEGORIES[0])), game.deviceId,
                                     periodStart(ALL_CATEGORIES[0], game.submittedAt), game.score, game.playTime,
                                     game.name, id, static_cast<std::int64_t>(game.verified ? 1 : 0)};
        for (std::size_t i = 1; i < 3; ++i) {
            params.emplace_back(std::string(categoryName(ALL_CATEGORIES[i])));
            params.emplace_back(periodStart(ALL_CATEGORIES[i], game.submittedAt));
        }
        c.execute(RAISE_BEST, params);
    }
    if (accepted && !game.day.empty()) {
        if (placing.ranked &&
            !c.query(ENTER_DAY, {game.day, game.deviceId, game.score, game.playTime, game.name, id}).empty())
            c.execute(COUNT_DAY_PLAYER, {game.day});
        // Counted inside the transaction: the day's lists are small, and the row may be this game's.
        for (const SqlRow& row : c.query(DAY_ROW, {game.day, game.deviceId})) {
            const auto above = c.query(DAY_ABOVE, {game.day, row.integer(0), row.integer(1), MAX_EXACT_RANK});
            placing.dailyRank = 1 + above.at(0).integer(0);
        }
        for (const SqlRow& row : c.query(DAY_PLAYERS, {game.day})) placing.dailyPlayers = row.integer(0);
    }
    // Any replayed game of an issued deal, the issuing device's own among them, is on the deal's
    // challenge list, but for a copy of another device's play.
    if (accepted && game.verified && !game.seed.empty() && !copied && !c.query(DEAL_OWNER, {game.seed}).empty()) {
        placing.challenge = true;
        c.execute(ENTER_CHALLENGE, {game.seed, game.deviceId, game.score, game.playTime, game.name, id});
        for (const SqlRow& row : c.query(CHALLENGE_ROW, {game.seed, game.deviceId})) {
            const auto above = c.query(CHALLENGE_ABOVE, {game.seed, row.integer(0), row.integer(1), MAX_EXACT_RANK});
            placing.challengeRank = 1 + above.at(0).integer(0);
        }
        placing.challengePlayers = c.query(CHALLENGE_PLAYERS, {game.seed}).at(0).integer(0);
    }
    Answer given = answer(placing);
    c.execute(SET_REPLY, {static_cast<std::int64_t>(given.code), given.text, game.data, id});
    return given;
}

void LeaderboardStore::storeBatch(const std::vector<Pending*>& batch) {
    // The batch waits across a change of leader as long as the oldest write in it may.
    auto deadline = batch.front()->deadline;
    for (const Pending* p : batch) deadline = std::min(deadline, p->deadline);
    try {
        // Run again on another connection, a game the first run did commit is found and its
        // answer repeated.
        pool_.runWriter(deadline, [&](Connection& c) {
            // Nearly always every game goes in: the batch is tried whole first, and only when one
            // of its games fails is it stored again with a savepoint around each game, so that
            // the failing one leaves the others standing.
            for (const bool guarded : {false, true}) {
                for (Pending* p : batch) p->error = nullptr;
                Transaction t(c);
                bool failed = false;
                for (Pending* p : batch) {
                    if (guarded) c.execute("SAVEPOINT one_game");
                    try {
                        p->work(c);
                        if (guarded) c.execute("RELEASE SAVEPOINT one_game");
                    } catch (const StoreTimeout&) {
                        throw;
                    } catch (const StoreLinkLost&) {
                        throw;
                    } catch (const StoreError&) {
                        if (!guarded) {
                            failed = true;
                            break;
                        }
                        p->error = std::current_exception();
                        c.execute("ROLLBACK TO SAVEPOINT one_game");
                        c.execute("RELEASE SAVEPOINT one_game");
                    }
                }
                if (failed) {
                    t.rollback();
                    continue;
                }
                t.commit();
                return;
            }
        });
    } catch (const StoreError&) {
        // Nothing of the batch is stored; every write in it gets the failure.
        for (Pending* p : batch) p->error = std::current_exception();
    }
}

std::int64_t LeaderboardStore::placeToday(const StoredGame& game, std::chrono::steady_clock::time_point deadline) {
    if (!game.accepted) return 0;
    return pool_.acrossLeaderChange(deadline, [&] { return pool_.run([&](Connection& c) { return placeToday(c, game); }); });
}

std::int64_t LeaderboardStore::placeToday(Connection& c, const StoredGame& game) {
    const std::string daily(categoryName(Category::Daily));
    const std::int64_t today = periodStart(Category::Daily, game.submittedAt);
    std::int64_t score = game.score;
    // Not stored yet, so behind every game of the same score.
    std::int64_t gameId = INT64_MAX;
    // The device's row in the list is its best game of the day, this one or an earlier one.
    for (const SqlRow& row : c.query(DEVICE_BEST, {daily, game.deviceId, today})) {
        if (row.integer(0) >= score) {
            score = row.integer(0);
            gameId = row.integer(1);
        }
    }
    const auto above = c.query(PLACES_ABOVE, {daily, today, score, gameId, MAX_EXACT_RANK});
    return 1 + above.at(0).integer(0);
}

void LeaderboardStore::writeInTurn(Pending& mine) {
    std::unique_lock lock(batchMutex_);
    queue_.push_back(&mine);
    // Whoever finds no batch under way stores everything queued so far in one transaction, so
    // that writes arriving together share one synced commit; the others wait for its answer.
    // Each waiter is woken for itself alone: a commit wakes the writes it stored and the next to
    // store, not every thread that waits.
    while (!mine.done) {
        if (batchRunning_) {
            mine.wake.wait(lock);
            continue;
        }
        batchRunning_ = true;
        const std::size_t n = std::min(queue_.size(), MAX_BATCH);
        std::vector<Pending*> batch(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        lock.unlock();
        storeBatch(batch);
        lock.lock();
        batchRunning_ = false;
        for (Pending* p : batch) {
            p->done = true;
            if (p != &mine) p->wake.notify_one();
        }
        if (!queue_.empty()) queue_.front()->wake.notify_one();
    }
    if (mine.error) std::rethrow_exception(mine.error);
}

Answer LeaderboardStore::submit(const StoredGame& game, const std::function<Answer(const Placing&)>& answer) {
    // Counted before the game joins the one writer, so that counting runs on every request thread
    // at once rather than one game after another inside the transaction.
    // Held across a restart or a change of leader until then, and answered once stored; after it,
    // 503, and the game sends it again later.
    const auto deadline = pool_.leaderDeadline();
    const std::int64_t rank = placeToday(game, deadline);
    return inTurn(deadline, [&](Connection& c) { return storeOne(c, game, rank, answer); });
}

std::vector<TopRow> LeaderboardStore::top(Category category, std::int64_t now, int limit) {
    return pool_.run([&](Connection& c) {
        std::vector<TopRow> rows;
        for (const SqlRow& row : c.query(TOP, {std::string(categoryName(category)), periodStart(category, now),
                                               static_cast<std::int64_t>(limit)}))
            rows.push_back({row.text(0), row.real(1), row.integer(2), row.integer(3) != 0, row.integer(4)});
        return rows;
    });
}

std::vector<TopRow> LeaderboardStore::topOfDay(const std::string& day, int limit) {
    return pool_.run([&](Connection& c) {
        std::vector<TopRow> rows;
        for (const SqlRow& row : c.query(DAY_TOP, {day, static_cast<std::int64_t>(limit)}))
            rows.push_back({row.text(0), row.real(1), row.integer(2), true, row.integer(3)});
        return rows;
    });
}

std::optional<ListedGame> LeaderboardStore::listedGame(std::int64_t id) {
    return pool_.run([&](Connection& c) -> std::optional<ListedGame> {
        const auto rows = c.query(LISTED_GAME, {id});
        if (rows.empty()) return std::nullopt;
        return ListedGame{id, rows[0].text(0), rows[0].text(1)};
    });
}

std::optional<ChallengeRows> LeaderboardStore::topOfChallenge(const std::string& seed, int limit) {
    return pool_.run([&](Connection& c) -> std::optional<ChallengeRows> {
        if (c.query(DEAL_OWNER, {seed}).empty()) return std::nullopt;
        ChallengeRows list;
        for (const SqlRow& row : c.query(CHALLENGE_TOP, {seed, static_cast<std::int64_t>(limit)}))
            list.rows.push_back({row.text(0), row.real(1), row.integer(2), true});
        list.players = c.query(CHALLENGE_PLAYERS, {seed}).at(0).integer(0);
        return list;
    });
}

std::optional<Answer> LeaderboardStore::find(const std::string& deviceId, const std::string& gameKey) {
    StoredGame key;
    key.deviceId = deviceId;
    key.gameKey = gameKey;
    return pool_.run([&](Connection& c) { return storedAnswer(c, key); });
}

std::int64_t LeaderboardStore::storedGames(bool acceptedOnly) {
    return pool_.run([&](Connection& c) {
        const auto rows = c.query(acceptedOnly ? "SELECT COUNT(*) FROM games WHERE accepted = 1"
                                               : "SELECT COUNT(*) FROM games");
        return rows.empty() ? std::int64_t{0} : rows[0].integer(0);
    });
}

LeaderboardStore::Pruned LeaderboardStore::prune(std::int64_t now) {
    Pruned pruned;
    const auto changed = [](Connection& c, const char* sql, const std::vector<SqlValue>& params) {
        const auto rows = c.query(std::string(sql) + " RETURNING 1", params);
        return static_cast<std::int64_t>(rows.size());
    };
    pool_.runWriter([&](Connection& c) {
        pruned = {};
        Transaction t(c);
        for (const Category category : {Category::Daily, Category::Weekly}) {
            pruned.periodRows += changed(c, "DELETE FROM device_best WHERE period = $1 AND period_start < $2",
                                         {std::string(categoryName(category)), periodStart(category, now)});
        }
        const std::string oldestDay = utcDay(now - std::int64_t{DAY_LIST_DAYS} * 86400);
        pruned.dayRows = changed(c, "DELETE FROM daily_deal WHERE day < $1", {oldestDay});
        c.execute("DELETE FROM day_players WHERE day < $1", {oldestDay});
        const std::int64_t oldGames = now - std::int64_t{KEEP_GAME_DAYS} * 86400;
        pruned.refusedGames = changed(c, "DELETE FROM games WHERE accepted = 0 AND submitted_at < $1", {oldGames});
        pruned.emptiedRecords = changed(
            c,
            "UPDATE games SET data = '' WHERE accepted = 1 AND submitted_at < $1 AND data <> '' "
            "AND id NOT IN (SELECT game_id FROM device_best) AND id NOT IN (SELECT game_id FROM daily_deal)",
            {oldGames});
        t.commit();
    });
    return pruned;
}

std::string LeaderboardStore::healthProblem() {
    const std::string& url = pool_.url();
    if (url.rfind("sqlite:", 0) == 0) {
        // The write below may fit in a log file already grown; the next games may not.
        const std::filesystem::path file(url.substr(7));
        struct statvfs disk {};
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (statvfs(folder.c_str(), &disk) == 0) {
            const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
            if (free < MIN_FREE_DISK_BYTES)
                return "the disk of the database has " + std::to_string(free / (1024 * 1024)) + " MB free";
        }
    }
    try {
        // A real write, committed, that changes nothing.
        pool_.run([](Connection& c) {
            Transaction t(c);
            c.execute("UPDATE schema_migrations SET applied_at = applied_at "
                      "WHERE version = (SELECT MAX(version) FROM schema_migrations)");
            t.commit();
        });
        return "";
    } catch (const StoreError& error) {
        return oneLine(error.what());
    }
}

}  // namespace spectra::server
