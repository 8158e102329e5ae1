// Rows, the connection pool and the choice of engine from the database address.
#include "server/database.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <thread>

#include "server/postgres_connection.h"
#include "server/sqlite_connection.h"

namespace spectra::server {

namespace {

// The page cache of all the reading connections of a server together, in KB.
constexpr std::size_t READERS_CACHE_KB = 65536;

const std::string& present(const SqlRow& row, std::size_t i) {
    if (i >= row.columns.size() || !row.columns[i]) throw StoreError("the database returned no value");
    return *row.columns[i];
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// What libpq reads a parameter name as: %XX stands for that byte.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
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
    // A password may come as postgresql://user:secret@host/db or as ?password=secret (the key
    // possibly percent-encoded, as libpq decodes it); neither reaches a message.
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::size_t authority = scheme + 3;
    const std::size_t query = url.find('?', authority);
    const std::string_view head = std::string_view(url).substr(0, query);
    std::string shown(head);
    const auto at = head.find('@', authority);
    const auto colon = head.find(':', authority);
    if (at != std::string::npos && head.find('/', authority) > at && colon < at)
        shown = std::string(head.substr(0, colon)) + ":***" + std::string(head.substr(at));
    if (query == std::string::npos) return shown;
    shown += '?';
    std::size_t from = query + 1;
    for (bool first = true; from <= url.size(); first = false) {
        const std::size_t end = std::min(url.find('&', from), url.size());
        const std::string_view pair = std::string_view(url).substr(from, end - from);
        const std::size_t equals = pair.find('=');
        if (!first) shown += '&';
        if (equals != std::string_view::npos && percentDecoded(pair.substr(0, equals)) == "password") {
            shown += std::string(pair.substr(0, equals)) + "=***";
        } else {
            shown += pair;
        }
        from = end + 1;
    }
    return shown;
}

ConnectionPool::ConnectionPool(std::string url, std::size_t size)
    : url_(std::move(url)), size_(size ? size : 1) {}

ConnectionPool::Lease::~Lease() {
    if (pool_ && connection_) pool_->release(std::move(connection_), keep_);
}

bool ConnectionPool::waitBeforeRetry(std::chrono::steady_clock::time_point deadline, int tries,
                                     const StoreLinkLost* logged) {
    using namespace std::chrono;
    // A restart or a change of leader takes seconds: at once, then every 50 ms growing to 500 ms.
    const milliseconds pause = tries == 0 ? milliseconds(0) : std::min(milliseconds(500), milliseconds(25 << std::min(tries, 5)));
    if (tries > 0 && steady_clock::now() + pause >= deadline) return false;
    if (logged && tries == 1) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        std::fprintf(stderr, "spectra-server: a write lost its database link (%s); trying again for up to %.1f s\n",
                     oneLine(logged->what()).c_str(), static_cast<double>(std::max<long long>(0, left.count())) / 1000);
    }
    std::this_thread::sleep_for(pause);
    return true;
}

void ConnectionPool::notedRecovery(std::chrono::steady_clock::time_point started, int tries) {
    using namespace std::chrono;
    // The first retry at once is routine (a connection gone stale while idle); a wait is news.
    if (tries < 2) return;
    const double seconds = static_cast<double>(duration_cast<milliseconds>(steady_clock::now() - started).count()) / 1000;
    std::fprintf(stderr, "spectra-server: the write went through after %.1f s and %d tries\n", seconds, tries + 1);
}

std::unique_ptr<Connection> ConnectionPool::openWriter() {
    {
        std::lock_guard lock(mutex_);
        if (std::chrono::steady_clock::now() < quietUntil_)
            throw StoreTimeout("the database did not answer a moment ago; not asked again yet");
    }
    auto connection = openConnection(url_);
    // The writer reads the indexes it inserts into, batch after batch: let it keep them.
    if (connection->dialect() == Dialect::SQLite) connection->execute("PRAGMA cache_size=-262144");
    return connection;
}

void ConnectionPool::unanswered() {
    std::lock_guard lock(mutex_);
    quietUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(2);
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    if (std::chrono::steady_clock::now() < quietUntil_)
        throw StoreTimeout("the database did not answer a moment ago; not asked again yet");
    if (!freed_.wait_for(lock, STATEMENT_TIMEOUT, [&] { return !idle_.empty() || open_ < size_; }))
        throw StoreTimeout("no database connection came free within 5 s");
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection), true);
    }
    ++open_;
    lock.unlock();
    try {
        auto connection = openConnection(url_);
        // The readers share one page-cache budget however many there are; the file's map is the
        // kernel's page cache, shared by every mapping.
        if (connection->dialect() == Dialect::SQLite)
            connection->execute("PRAGMA cache_size=-" +
                                std::to_string(std::max<std::size_t>(1024, READERS_CACHE_KB / size_)));
        return Lease(*this, std::move(connection));
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::release(std::unique_ptr<Connection> connection, bool keep) {
    std::lock_guard lock(mutex_);
    if (keep && connection->healthy()) {
        idle_.push_back(std::move(connection));
    } else {
        --open_;
    }
    freed_.notify_one();
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            std::size_t end = i;
            while (end < text.size() &&
                   (text[end] == '\n' || text[end] == '\r' || text[end] == ' ' || text[end] == '\t'))
                ++end;
            text.replace(i, end - i, " | ");
            i += 2;
        } else if (static_cast<unsigned char>(text[i]) < 0x20) {
            text[i] = ' ';
        }
    }
    return text;
}

}  // namespace spectra::server
