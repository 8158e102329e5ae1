// The embedded engine: one database file in write-ahead-log mode.
#pragma once

#include <string>
#include <unordered_map>

#include "server/database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace spectra::server {

class SqliteConnection final : public Connection {
  public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::SQLite; }
    std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
    void beginWrite() override { execute("BEGIN IMMEDIATE"); }

  private:
    sqlite3_stmt* prepared(std::string_view sql);
    [[noreturn]] void fail(const std::string& what) const;
    bool setUp(const char* pragma);

    sqlite3* db_ = nullptr;
    // Statements are prepared once per connection; the service runs a small fixed set of them.
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace spectra::server
