// The engine for more than one machine: PostgreSQL through libpq.
#pragma once

#include <string>

#include "server/database.h"

// Puts a single libpq connection behind the Connection interface. The handle's type is only
// declared here, so that including this header does not pull in libpq's own.
struct pg_conn;

namespace spectra::server {

class PostgresConnection final : public Connection {
  public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;
    // The object owns its handle; a copy would close it twice.
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Dialect dialect() const override { return Dialect::PostgreSQL; }
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
    void beginWrite() override { execute("BEGIN"); }
    bool healthy() const override;
    void setTimeout(std::chrono::milliseconds timeout) override { timeout_ = timeout; }

  private:
    // Sends the statement and waits for its result at most the time-out; the connection is
    // closed when the server does not answer.
    void awaitResult();
    [[noreturn]] void abandon();

    pg_conn* db_ = nullptr;
    std::chrono::milliseconds timeout_ = STATEMENT_TIMEOUT;
};

}  // namespace spectra::server
