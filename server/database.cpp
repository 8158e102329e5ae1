// Rows, the connection pool and the choice of engine from the database address.
#include "server/database.h"

#include <charconv>

#include "server/postgres_connection.h"
#include "server/sqlite_connection.h"

namespace spectra::server {

namespace {

const std::string& present(const SqlRow& row, std::size_t i) {
    if (i >= row.columns.size() || !row.columns[i]) throw StoreError("the database returned no value");
    return *row.columns[i];
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::int64_t SqlRow::integer(std::size_t i) const {
    const std::string& t = present(*this, i);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) throw StoreError("the database returned no number");
    return value;
}

double SqlRow::real(std::size_t i) const {
    const std::string& t = present(*this, i);
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) throw StoreError("the database returned no number");
    return value;
}

const std::string& SqlRow::text(std::size_t i) const {
    return present(*this, i);
}

void Connection::rollback() noexcept {
    try {
        execute("ROLLBACK");
    } catch (const StoreError&) {
        // Nothing was left to roll back, or the link is gone; either way nothing was written.
    }
}

std::unique_ptr<Connection> openConnection(const std::string& url) {
    if (startsWith(url, "sqlite:")) {
        const std::string path = url.substr(7);
        if (path.empty()) throw StoreError("sqlite: needs a file path, as in sqlite:spectra-server.db");
        return std::make_unique<SqliteConnection>(path);
    }
    if (startsWith(url, "postgresql://") || startsWith(url, "postgres://"))
        return std::make_unique<PostgresConnection>(url);
    throw StoreError("the database must be sqlite:PATH or postgresql://...");
}

std::string describeDatabase(const std::string& url) {
    // postgresql://user:secret@host/db: the secret stays out of every message.
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto at = url.find('@', scheme + 3);
    if (at == std::string::npos) return url;
    const auto colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + ":***" + url.substr(at);
}

ConnectionPool::ConnectionPool(std::string url, std::size_t size) : url_(std::move(url)), size_(size ? size : 1) {}

ConnectionPool::Lease::~Lease() {
    if (pool_ && connection_) pool_->release(std::move(connection_));
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, openConnection(url_));
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    if (connection->healthy()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    freed_.notify_one();
}

}  // namespace spectra::server
