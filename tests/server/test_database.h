// A fresh database for one test: an SQLite file in a temporary folder, or a new database on the
// throwaway PostgreSQL server that the suite starts (its address in SPECTRA_TEST_POSTGRES_URL, or
// in the state file of the suite's own fixture).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "server/database.h"
#include "server/leaderboard_service.h"
#include "support/temp_dir.h"

namespace spectra::server::testing {

inline std::string postgresServerUrl() {
    if (const char* url = std::getenv("SPECTRA_TEST_POSTGRES_URL"); url && *url) return url;
    std::ifstream state(SPECTRA_TEST_POSTGRES_STATE);
    std::string dir, url;
    std::getline(state, dir);
    std::getline(state, url);
    return url;
}

inline std::string engineName(Dialect d) {
    return d == Dialect::SQLite ? "SQLite" : "PostgreSQL";
}

class TestDatabase {
  public:
    explicit TestDatabase(Dialect dialect) : dialect_(dialect) {
        if (dialect == Dialect::SQLite) {
            url_ = "sqlite:" + (dir_ / "games.db").string();
            return;
        }
        server_ = postgresServerUrl();
        // Not a skip: the PostgreSQL half of the suite must run wherever the suite runs.
        if (server_.empty()) {
            ADD_FAILURE() << "no PostgreSQL server for the tests: set SPECTRA_TEST_POSTGRES_URL or run them "
                             "through ctest, whose fixture starts one";
            return;
        }
        name_ = "spectra_test_" + randomHex(6);
        openConnection(server_)->execute("CREATE DATABASE " + name_);
        const auto at = server_.find("///postgres");
        url_ = at == std::string::npos ? server_ : server_.substr(0, at) + "///" + name_ + server_.substr(at + 11);
    }
    ~TestDatabase() {
        if (!name_.empty()) {
            try {
                openConnection(server_)->execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
            } catch (const StoreError&) {
            }
        }
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool ready() const { return !url_.empty(); }
    // The PostgreSQL database goes away under whoever is connected to it.
    void dropNow() {
        openConnection(server_)->execute("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    const std::string& url() const { return url_; }
    Dialect dialect() const { return dialect_; }
    // A folder of the test's own, for either engine.
    const std::filesystem::path& dir() const { return dir_.path(); }

  private:
    Dialect dialect_;
    spectra::test::TempDir dir_;
    std::string server_, name_, url_;
};

}  // namespace spectra::server::testing
