// A real server process on loopback over a fresh database of either engine, with a client for it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/server_process.h"
#include "test_database.h"

namespace spectra::server::testing {

using spectra::test::playedGame;
using spectra::test::ServerProcess;
using spectra::test::submissionBody;
using spectra::test::wordList;
using spectra::test::wordListText;

// Runs a test against a real server process that works on a database made for that test, on the
// engine given as the parameter. SetUp makes only the database. A test calls startServer before
// get, post, submit or top, because these use client_ without checking it. Members are destroyed
// in reverse order, so the client and the server go before the database.
class ServerTest : public ::testing::TestWithParam<Dialect> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(database_->ready());
    }

    // Starts (or restarts) the server on the test's database.
    void startServer(std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--database", database_->url()});
        // On a restart the old process object is destroyed here, before start runs, and the client
        // is made anew for the new server's port.
        server_ = std::make_unique<ServerProcess>();
        ASSERT_TRUE(server_->start(extra)) << "the server did not report where it listens: " << server_->listenLine();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(30, 0);
    }

    httplib::Result get(const std::string& path) { return client_->Get(path.c_str()); }
    httplib::Result post(const std::string& path, const std::string& body) {
        return client_->Post(path.c_str(), body, "application/json");
    }
    httplib::Result submit(const nlohmann::json& body) { return post("/services/leaderboard/submitData", body.dump()); }
    nlohmann::json top(const std::string& category) {
        auto res = get("/services/leaderboard/gettop100?applicationid=1&category=" + category + "&pid=12345");
        EXPECT_TRUE(res && res->status == 200);
        // Parsing without exceptions turns a malformed body into a discarded value, and no reply
        // gives null, so a test goes on after the failure recorded above.
        return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
    }

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
};

// GoogleTest takes only letters, digits and underscores in these suffixes, which both engine names
// satisfy.
inline std::string paramName(const ::testing::TestParamInfo<Dialect>& info) {
    return engineName(info.param);
}

}  // namespace spectra::server::testing
