// PostgreSQL: parameters travel apart from the statement text, results come back as text.
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <string_view>

namespace spectra::server {

namespace {

std::string lastError(const PGconn* db) {
    return oneLine(PQerrorMessage(db));
}

// What a restart or a change of leader looks like from here: the connection broken or refused
// (class 08), the server shutting down or not yet taking connections (57P01, 57P02, 57P03), or
// a node that became a standby refusing the write (25006).
bool leaderMayHaveChanged(const PGresult* result, const PGconn* db) {
    if (PQstatus(db) != CONNECTION_OK) return true;
    const char* code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (code == nullptr) return false;
    const std::string_view state(code);
    return state.substr(0, 2) == "08" || state == "57P01" || state == "57P02" || state == "57P03" ||
           state == "25006";
}

std::string asText(double value) {
    char buffer[64];
    // Writes the shortest text that reads back as the same double, whatever the locale: 0.1
    // becomes "0.1". No terminator is written, so the end pointer sets the length.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    // A connect_timeout in the address itself comes later and wins.
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const std::string seconds = std::to_string(STATEMENT_TIMEOUT.count() / 1000);
    const char* values[] = {seconds.c_str(), url.c_str(), nullptr};
    db_ = PQconnectdbParams(keys, values, 1);
    if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
        const std::string message = db_ ? lastError(db_) : "out of memory";
        PQfinish(db_);
        db_ = nullptr;
        throw StoreLinkLost("cannot connect to " + describeDatabase(url) + ": " + message);
    }
    // Notices (such as "relation already exists, skipping") are not the operator's business.
    PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(db_);
}

void PostgresConnection::awaitResult() {
    const auto until = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        const int flushed = PQflush(db_);
        if (flushed < 0) throw StoreLinkLost("the database connection failed: " + lastError(db_));
        if (flushed == 0 && !PQisBusy(db_)) return;
        int wait = -1;
        if (timeout_.count() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) abandon();
            wait = static_cast<int>(left.count());
        }
        pollfd p{PQsocket(db_), static_cast<short>(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR) throw StoreLinkLost("the database connection failed");
        if (ready > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP)) && PQconsumeInput(db_) != 1)
            throw StoreLinkLost("the database connection failed: " + lastError(db_));
    }
}

void PostgresConnection::abandon() {
    // Whatever the server does with the statement now, this connection cannot be trusted with
    // another: it goes, and the pool opens a fresh one.
    PQfinish(db_);
    db_ = nullptr;
    throw StoreTimeout("the database did not answer within " + std::to_string(timeout_.count() / 1000) + " s");
}

bool PostgresConnection::healthy() const {
    // Reads libpq's last known state without a round trip, so a dropped link may go unnoticed
    // until a statement fails.
    return db_ != nullptr && PQstatus(db_) == CONNECTION_OK;
}

std::vector<SqlRow> PostgresConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const SqlValue& v = params[i];
        if (std::holds_alternative<std::nullptr_t>(v)) continue;
        if (std::holds_alternative<std::int64_t>(v)) {
            texts[i] = std::to_string(std::get<std::int64_t>(v));
        } else if (std::holds_alternative<double>(v)) {
            texts[i] = asText(std::get<double>(v));
        } else {
            texts[i] = std::get<std::string>(v);
        }
        values[i] = texts[i].c_str();
    }
    const std::string text(sql);
    if (db_ == nullptr) throw StoreLinkLost("the database connection was closed");
    if (PQsendQueryParams(db_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr, nullptr,
                          0) != 1) {
        const std::string message = "the database refused a statement: " + lastError(db_);
        if (leaderMayHaveChanged(nullptr, db_)) throw StoreLinkLost(message);
        throw StoreError(message);
    }
    awaitResult();
    // Every result of the statement is read; the last one tells how it went.
    std::unique_ptr<PGresult, decltype(&PQclear)> result(nullptr, &PQclear);
    while (PGresult* next = PQgetResult(db_)) {
        result.reset(next);
        if (PQisBusy(db_)) awaitResult();
    }
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = "the database refused a statement: " + lastError(db_);
        if (leaderMayHaveChanged(result.get(), db_)) throw StoreLinkLost(message);
        throw StoreError(message);
    }
    std::vector<SqlRow> rows;
    const int n = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(static_cast<std::size_t>(n));
    for (int r = 0; r < n; ++r) {
        SqlRow row;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) {
                row.columns.emplace_back();
            } else {
                row.columns.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                                     static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace spectra::server
