// What the tests of the real game against the real service share: the service with a database and an
// ad table of its own.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "support/server_process.h"
#include "results_fixture.h"

namespace spectra::e2e::results {

inline constexpr const char* AD_UNIT = "ca-app-pub-0000000000000000/1111111111";

struct Service {
    DataDir folder;
    test::ServerProcess process;
    // database: the server's --database; empty, an SQLite file of its own. extra: more options.
    explicit Service(std::string database = {}, std::vector<std::string> extra = {}) {
        folder.write("ads.json", std::string(R"([{"appid": 1, "market": "itunesappstore", "devicetype": "phone", )") +
                                     R"("units": [")" + AD_UNIT + R"("]}])");
        const std::filesystem::path& dir = folder.path();
        if (database.empty()) database = "sqlite:" + (dir / "leaderboard.db").string();
        options = {"--database", database, "--ads", (dir / "ads.json").string(), "--resources", SPECTRA_SOURCE_ASSETS};
        options.insert(options.end(), extra.begin(), extra.end());
        if (!process.start(options))
            throw std::runtime_error("spectra-server did not start: " + process.listenLine());
        port = process.port();
    }
    std::string site() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Back on the same address and database after a stop.
    bool startAgain() {
        std::vector<std::string> again = options;
        again.insert(again.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
        return process.start(again) && process.port() == port;
    }
    std::vector<std::string> options;
    int port = 0;
};

}  // namespace spectra::e2e::results
