// PostgreSQL: parameters travel apart from the statement text, results come back as text.
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>

namespace spectra::server {

namespace {

std::string lastError(const PGconn* db) {
    return oneLine(PQerrorMessage(db));
}

std::string asText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
    db_ = PQconnectdb(url.c_str());
    if (db_ == nullptr || PQstatus(db_) != CONNECTION_OK) {
        const std::string message = db_ ? lastError(db_) : "out of memory";
        PQfinish(db_);
        db_ = nullptr;
        throw StoreError("cannot connect to " + describeDatabase(url) + ": " + message);
    }
    // Notices (such as "relation already exists, skipping") are not the operator's business.
    PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(db_);
}

bool PostgresConnection::healthy() const {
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
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexecParams(db_, text.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr, nullptr, 0),
        &PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreError("the database refused a statement: " + lastError(db_));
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
