// SQLite: WAL so that readers never wait for the writer, a busy timeout so that writers queue.
#include "server/sqlite_connection.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

namespace spectra::server {

namespace {
constexpr int BUSY_TIMEOUT_MS = 10000;
// The writer's 256 MB cache, the readers' 64 MB between them and room for statements.
constexpr sqlite3_int64 PROCESS_HEAP_BYTES = 384ll * 1024 * 1024;
}  // namespace

// Turning a new file to WAL needs it to itself: two servers opening it at once both hold it shared
// and wait on each other, so SQLite answers busy at once instead of calling the busy handler.
// Such a setting is tried again until the busy timeout is spent.
bool SqliteConnection::setUp(const char* pragma) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BUSY_TIMEOUT_MS);
    for (;;) {
        const int rc = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

SqliteConnection::SqliteConnection(const std::string& path) {
    // What every connection of the process may hold together, caches included: SQLite gives pages
    // back past it.
    static std::once_flag bounded;
    std::call_once(bounded, [] { sqlite3_soft_heap_limit64(PROCESS_HEAP_BYTES); });
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the database file " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // FULL: every commit reaches the disk before the reply says "accepted".
    // A large table's indexes stay in memory: 64 MB of page cache and reads through a mapping.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
                               "PRAGMA cache_size=-65536", "PRAGMA mmap_size=268435456"}) {
        if (!setUp(pragma)) {
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot set up the database file " + path + ": " + message);
        }
    }
}

SqliteConnection::~SqliteConnection() {
    for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteConnection::fail(const std::string& what) const {
    throw StoreError(what + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteConnection::prepared(std::string_view sql) {
    const std::string key(sql);
    if (const auto it = statements_.find(key); it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        fail("cannot prepare a statement");
    statements_.emplace(key, statement);
    return statement;
}

std::vector<SqlRow> SqliteConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* statement = prepared(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        const int slot = sqlite3_bind_parameter_index(statement, name.c_str());
        if (slot == 0) continue;  // a parameter the text does not use
        const SqlValue& v = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::int64_t>(v)) {
            rc = sqlite3_bind_int64(statement, slot, std::get<std::int64_t>(v));
        } else if (std::holds_alternative<double>(v)) {
            rc = sqlite3_bind_double(statement, slot, std::get<double>(v));
        } else if (std::holds_alternative<std::string>(v)) {
            const std::string& s = std::get<std::string>(v);
            rc = sqlite3_bind_text(statement, slot, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(statement, slot);
        }
        if (rc != SQLITE_OK) fail("cannot bind a parameter");
    }
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(statement);
            fail("the database refused a statement");
        }
        SqlRow row;
        const int n = sqlite3_column_count(statement);
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                row.columns.emplace_back();
                continue;
            }
            if (sqlite3_column_type(statement, c) == SQLITE_FLOAT) {
                // SQLite's own text of a real keeps 15 digits; play times need all of theirs to
                // compare equal to themselves.
                char digits[32];
                const auto end =
                    std::to_chars(digits, digits + sizeof digits, sqlite3_column_double(statement, c)).ptr;
                row.columns.emplace_back(std::string(digits, end));
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.columns.emplace_back(
                std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    return rows;
}

}  // namespace spectra::server
