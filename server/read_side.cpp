/*
 * Chooses where list reads go from a remembered verdict on the replica. refresh gets that verdict
 * from replicaProblem and stores it in usable_, answering_ and problem_, which mutex_ guards.
 * useReplica and replicaAnswers hand out the stored flags and ask again once RECHECK has passed,
 * while a failed read overwrites them through markFailed. health forces a refresh and joins the
 * result with the write side's own check into a status and a JSON body.
 */
#include "server/read_side.h"

#include "core/json_document.h"

namespace spectra::server {

namespace {

// Seconds behind the write side: 0 on a primary, or on a replica that streams and has replayed all
// it received; otherwise the age of the last transaction it replayed.
constexpr const char* LAG =
    "SELECT CASE WHEN NOT pg_is_in_recovery() THEN 0 "
    "WHEN EXISTS (SELECT 1 FROM pg_stat_wal_receiver WHERE status = 'streaming') "
    "AND pg_last_wal_receive_lsn() = pg_last_wal_replay_lsn() THEN 0 "
    "ELSE COALESCE(EXTRACT(EPOCH FROM now() - pg_last_xact_replay_timestamp()), 0) END::float8";

}  // namespace

ReadSide::ReadSide(LeaderboardStore& writes, const std::optional<std::string>& readUrl, std::size_t connections)
    : writes_(writes) {
    // replica_ stays null here; useReplica, replicaAnswers and health test it before anything
    // touches pool_.
    if (!readUrl) return;
    pool_ = std::make_unique<ConnectionPool>(*readUrl, connections);
    replica_ = std::make_unique<LeaderboardStore>(*pool_);
}

std::string ReadSide::replicaProblem(bool& answers) {
    answers = false;
    try {
        const double lag = pool_->run([](Connection& c) {
            if (c.dialect() != Dialect::PostgreSQL) return 0.0;
            const auto rows = c.query(LAG);
            return rows.empty() ? 0.0 : rows[0].real(0);
        });
        // Set only once the query has returned: a lagging replica still answers, a throwing one
        // leaves this false. A lag of 5.0 passes; 7.9 is refused and reported as 7 s.
        answers = true;
        if (lag > static_cast<double>(MAX_LAG.count()))
            return "the read database is " + std::to_string(static_cast<long long>(lag)) + " s behind";
        return {};
    } catch (const StoreError& error) {
        return std::string("the read database fails: ") + error.what();
    }
}

bool ReadSide::useReplica() {
    if (!replica_) return false;
    std::lock_guard lock(mutex_);
    // The query runs with mutex_ held, so threads arriving meanwhile wait for it and share its
    // verdict.
    if (std::chrono::steady_clock::now() - checkedAt_ >= RECHECK) refresh();
    return usable_;
}

void ReadSide::refresh() {
    checkedAt_ = std::chrono::steady_clock::now();
    problem_ = replicaProblem(answering_);
    usable_ = problem_.empty();
}

bool ReadSide::replicaAnswers() {
    if (!replica_) return false;
    std::lock_guard lock(mutex_);
    if (std::chrono::steady_clock::now() - checkedAt_ >= RECHECK) refresh();
    return answering_;
}

void ReadSide::markFailed(const std::string& why) {
    std::lock_guard lock(mutex_);
    usable_ = false;
    answering_ = false;
    problem_ = "the read database fails: " + why;
    // Counts as a check, so run leaves the replica alone for RECHECK. Within that time
    // replicaAnswers is false too, and if the write side also fails, its error reaches the caller.
    checkedAt_ = std::chrono::steady_clock::now();
}

ReadSide::Health ReadSide::health() {
    const std::string writeProblem = writes_.healthProblem();
    std::string readProblem;
    bool replicaAnswers = false;
    if (replica_) {
        // Asked afresh: a load balancer's check is what tells the state, not the last list read.
        std::lock_guard lock(mutex_);
        refresh();
        // Copied under the lock, as another thread may change both once it is released.
        readProblem = problem_;
        replicaAnswers = answering_;
    }
    const auto body = [](const char* status, const std::string& reason) {
        nlohmann::json v{{"Status", status}};
        if (!reason.empty()) v["Reason"] = reason;
        return encodeDocument(v);
    };
    if (writeProblem.empty() && readProblem.empty()) return {200, body("ready", "")};
    if (writeProblem.empty()) return {200, body("degraded", readProblem + "; the lists are read from the write side")};
    // Without a read side the lists are read where the writes go: nothing serves.
    if (replicaAnswers)
        return {200, body("degraded", "the database cannot take a write: " + writeProblem +
                                          (readProblem.empty() ? "" : "; " + readProblem))};
    nlohmann::json down{{"Status", "down"},
                        {"Error", "the database cannot take a write: " + writeProblem +
                                      (readProblem.empty() ? "" : "; " + readProblem)}};
    return {503, encodeDocument(down)};
}

}  // namespace spectra::server
