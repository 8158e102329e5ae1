// One connection to the database behind the service, whichever engine it is. The service speaks
// one dialect of SQL to both; parameters are always bound, never spliced into the text.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace spectra::server {

// Raised when the database cannot do what was asked; the request then fails with 503.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The database did not answer in time (frozen, or cut off): not worth trying again at once.
class StoreTimeout : public StoreError {
  public:
    using StoreError::StoreError;
};

// The link to the database went, or the node it reached no longer takes writes (it shut down or
// became a standby): what a restart or a change of leader does. A fresh connection, a moment
// later, may well reach the new leader.
class StoreLinkLost : public StoreError {
  public:
    using StoreError::StoreError;
};

// How long a statement, a connection attempt or a wait for a free connection may take.
inline constexpr std::chrono::milliseconds STATEMENT_TIMEOUT{5000};
// How long a write waits, by default, for the database to come back or a new leader to take over.
// With one attempt after it, a request stays well inside a balancer's usual 20 to 30 s.
inline constexpr std::chrono::milliseconds LEADER_WAIT{10000};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// A result row as text (NULL as absent), read back into the type the query knows it holds.
struct SqlRow {
    std::vector<std::optional<std::string>> columns;
    std::int64_t integer(std::size_t i) const;
    double real(std::size_t i) const;
    const std::string& text(std::size_t i) const;
};

enum class Dialect { SQLite, PostgreSQL };

class Connection {
  public:
    virtual ~Connection() = default;
    virtual Dialect dialect() const = 0;
    // Parameters are written $1, $2, ... in the text. Throws StoreError.
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    void execute(std::string_view sql, const std::vector<SqlValue>& params = {}) { query(sql, params); }
    // A write transaction; on SQLite it takes the write lock at once, so two writers never deadlock.
    virtual void beginWrite() = 0;
    void commit() { execute("COMMIT"); }
    void rollback() noexcept;
    // False once the link to the server is gone; such a connection is dropped, not reused.
    virtual bool healthy() const { return true; }
    // A statement longer than this fails with StoreTimeout; zero: no limit (for migrations).
    virtual void setTimeout(std::chrono::milliseconds) {}
};

// Opens a connection from a database address: "sqlite:PATH" or "postgresql://..." (also
// "postgres://..."). Throws StoreError when the address is malformed or the database unreachable.
std::unique_ptr<Connection> openConnection(const std::string& url);
// A message of a library (libpq's span several lines) as one line of the log.
std::string oneLine(std::string text);
// The address with any password left out, for messages.
std::string describeDatabase(const std::string& url);

// A fixed number of connections shared by the request threads; a thread waits for a free one.
class ConnectionPool {
  public:
    ConnectionPool(std::string url, std::size_t size);

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection, bool reused = false)
            : pool_(&pool), connection_(std::move(connection)), reused_(reused) {}
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }
        // Whether the connection served earlier work rather than being opened for this.
        bool reused() const { return reused_; }
        // Closed rather than kept when the lease ends, however healthy it looks.
        void discard() { keep_ = false; }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
        bool reused_;
        bool keep_ = true;
    };

    // Throws StoreError when a new connection cannot be opened.
    Lease acquire();

    // Runs `work` on a connection. One kept from earlier work that fails and turns out broken (the
    // database restarted, or ended it, since) is dropped and the work runs again on the next; a
    // failure on a connection opened for it is the answer. So work given here must be whole in
    // one transaction, or harmless twice.
    template <class Work>
    auto run(Work&& work) -> decltype(work(std::declval<Connection&>())) {
        for (std::size_t attempt = 0;; ++attempt) {
            Lease lease = acquire();
            try {
                return work(*lease);
            } catch (const StoreTimeout&) {
                unanswered();
                throw;
            } catch (const StoreError& error) {
                // A node that stopped taking writes still looks healthy: it must not serve again.
                if (dynamic_cast<const StoreLinkLost*>(&error)) lease.discard();
                if (!lease.reused() || lease->healthy() || attempt >= size_) throw;
            }
        }
    }
    // Runs `attempt` again while it fails for a lost link (a restart, a change of leader), each
    // time a moment later, until it succeeds or `deadline` passes; the first retry is at once (a
    // connection kept from before may just have gone stale). So `attempt` must be whole in one
    // transaction and find what an earlier run of it committed: its link may go after the commit
    // was made and before it was answered. With `logged`, the log tells of the wait and its end.
    template <class Attempt>
    auto acrossLeaderChange(std::chrono::steady_clock::time_point deadline, Attempt&& attempt, bool logged = false)
        -> decltype(attempt()) {
        const auto started = std::chrono::steady_clock::now();
        for (int tries = 0;; ++tries) {
            try {
                if constexpr (std::is_void_v<decltype(attempt())>) {
                    attempt();
                    if (logged && tries > 0) notedRecovery(started, tries);
                    return;
                } else {
                    auto result = attempt();
                    if (logged && tries > 0) notedRecovery(started, tries);
                    return result;
                }
            } catch (const StoreLinkLost& error) {
                if (!waitBeforeRetry(deadline, tries, logged ? &error : nullptr)) throw;
            }
        }
    }
    // The time from now a write may wait across a change of leader; zero: one retry at once only.
    std::chrono::steady_clock::time_point leaderDeadline() const {
        return std::chrono::steady_clock::now() + leaderWait_;
    }
    void setLeaderWait(std::chrono::milliseconds wait) { leaderWait_ = wait; }

    // Runs `work` on the one connection kept for the batch writer, so that no other connection
    // of this server writes and the writer's page cache stays warm between batches. A lost link
    // is opened again, across a change of leader until `deadline`, as in acrossLeaderChange().
    template <class Work>
    auto runWriter(std::chrono::steady_clock::time_point deadline, Work&& work)
        -> decltype(work(std::declval<Connection&>())) {
        std::lock_guard lock(writerMutex_);
        return acrossLeaderChange(deadline, [&] {
            if (!writer_) writer_ = openWriter();
            try {
                return work(*writer_);
            } catch (const StoreTimeout&) {
                writer_.reset();
                unanswered();
                throw;
            } catch (const StoreLinkLost&) {
                writer_.reset();
                throw;
            } catch (const StoreError&) {
                if (!writer_->healthy()) writer_.reset();
                throw;
            }
        }, true);
    }
    template <class Work>
    auto runWriter(Work&& work) -> decltype(work(std::declval<Connection&>())) {
        return runWriter(leaderDeadline(), std::forward<Work>(work));
    }
    const std::string& url() const { return url_; }

  private:
    std::unique_ptr<Connection> openWriter();
    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;

    void release(std::unique_ptr<Connection> connection, bool keep);
    // False when no retry is left before the deadline; else waits a moment (longer each time).
    // With `logged`, the first wait is told in the log.
    bool waitBeforeRetry(std::chrono::steady_clock::time_point deadline, int tries, const StoreLinkLost* logged);
    // What the log says of a write that got through after retries.
    static void notedRecovery(std::chrono::steady_clock::time_point started, int tries);
    std::chrono::milliseconds leaderWait_ = LEADER_WAIT;
    // A database that just let a statement time out is not asked again for a moment: the
    // requests of that moment fail at once instead of each holding a thread for the time-out.
    void unanswered();
    std::chrono::steady_clock::time_point quietUntil_{};

    std::string url_;
    std::size_t size_;
    std::size_t open_ = 0;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace spectra::server
