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

// How long a statement, a connection attempt or a wait for a free connection may take.
inline constexpr std::chrono::milliseconds STATEMENT_TIMEOUT{5000};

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

      private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
        bool reused_;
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
            } catch (const StoreError&) {
                if (!lease.reused() || lease->healthy() || attempt >= size_) throw;
            }
        }
    }
    // Runs `work` on the one connection kept for the batch writer, so that no other connection
    // of this server writes and the writer's page cache stays warm between batches. A broken one
    // is opened again, as in run().
    template <class Work>
    auto runWriter(Work&& work) -> decltype(work(std::declval<Connection&>())) {
        std::lock_guard lock(writerMutex_);
        for (int attempt = 0;; ++attempt) {
            const bool reused = writer_ != nullptr;
            if (!writer_) writer_ = openWriter();
            try {
                return work(*writer_);
            } catch (const StoreTimeout&) {
                writer_.reset();
                unanswered();
                throw;
            } catch (const StoreError&) {
                if (writer_ && writer_->healthy()) throw;
                writer_.reset();
                if (!reused || attempt > 0) throw;
            }
        }
    }
    const std::string& url() const { return url_; }

  private:
    std::unique_ptr<Connection> openWriter();
    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;

    void release(std::unique_ptr<Connection> connection);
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
