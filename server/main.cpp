// spectra-server: start-up, the one line that says where it listens, and the clean stop on
// SIGTERM or SIGINT.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "core/dictionary_helper.h"
#include "core/resource_locations.h"
#include "server/read_side.h"
#include "server/ad_table.h"
#include "server/http_front.h"
#include "server/leaderboard_service.h"
#include "server/leaderboard_store.h"
#include "server/server_options.h"

namespace fs = std::filesystem;
using namespace spectra::server;

namespace {

// Starts the server in a fixed order: options, signal mask, word list, ads, web folder, database,
// HTTP front. Each failed step leaves through fail(), with 2 for a bad argument and 1 for trouble
// in the surroundings. Later objects hold references to earlier ones, so the order of declarations
// in main is also the order of lifetimes. A separate thread waits for the stop signal while the
// main thread serves.
constexpr const char* PROGRAM = "spectra-server";
constexpr const char* WORD_LIST = "dictionary/en-us.txt";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
    return code;
}

fs::path executableDir() {
    std::error_code ec;
    const fs::path exe = fs::canonical("/proc/self/exe", ec);
    // Without a readable /proc link the working directory stands in.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path defaultResources() {
    const auto candidates = spectra::defaultResourceCandidates(executableDir());
    // When no candidate holds the word list, the last one is still returned, so the later error
    // message has a path to name. The candidate list must not be empty.
    return spectra::firstHolding(candidates, WORD_LIST).value_or(candidates.back());
}

// The installed browser build; only a run from the build tree falls back on the source tree's, whose
// path is compiled in and may be anyone's to make on another machine.
std::optional<fs::path> defaultWeb() {
    std::error_code ec;
    std::vector<fs::path> candidates{executableDir() / ".." / "share" / "spectra-tiles" / "web"};
    if (spectra::runsFromBuildTree(executableDir())) candidates.emplace_back(SPECTRA_BUILD_WEB_DIR);
    for (const fs::path& dir : candidates) {
        if (fs::is_directory(dir, ec)) return dir.lexically_normal();
    }
    return std::nullopt;
}

// Every idle kept-alive connection is a descriptor: take all the system allows this process.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* error = std::get_if<std::string>(&parsed)) return fail(2, *error);
    const ServerOptions& options = std::get<ServerOptions>(parsed);
    if (options.help) {
        std::cout << serverUsage();
        return 0;
    }
    if (options.version) {
        std::cout << PROGRAM << " " << SPECTRA_VERSION << "\n";
        return 0;
    }

    // Signals are taken by one thread only, so that a stop never lands inside a request.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    raiseOpenFileLimit();

    const fs::path resources = options.resources.value_or(defaultResources());
    spectra::DictionaryHelper dictionary;
    // A folder the operator named is a bad argument; a missing installed one is a broken install.
    if (!dictionary.LoadFile(resources / WORD_LIST) || !dictionary.loaded())
        return fail(options.resources ? 2 : 1, "cannot read the word list " + (resources / WORD_LIST).string());

    AdTable ads;
    if (options.ads) {
        auto loaded = AdTable::load(*options.ads);
        if (auto* error = std::get_if<std::string>(&loaded)) return fail(2, *error);
        ads = std::get<AdTable>(std::move(loaded));
    }

    std::optional<fs::path> webDir = options.noWeb ? std::nullopt : options.web ? options.web : defaultWeb();
    StaticFolder web = webDir ? StaticFolder(*webDir) : StaticFolder();
    if (options.web && !web.present()) return fail(2, "--web: no folder " + options.web->string());

    ConnectionPool pool(options.database, static_cast<std::size_t>(options.dbConnections));
    pool.setLeaderWait(std::chrono::seconds(options.leaderWait));
    LeaderboardStore store(pool);
    try {
        store.migrate();
    } catch (const StoreError& error) {
        return fail(1, error.what());
    }
    if (options.prune) {
        try {
            const auto p = store.prune(static_cast<std::int64_t>(std::time(nullptr)));
            std::cout << "pruned: " << p.periodRows << " rows of past days and weeks, " << p.dayRows
                      << " rows of old day lists, " << p.refusedGames << " old refused games, " << p.emptiedRecords
                      << " records of old games no list shows" << std::endl;
            return 0;
        } catch (const StoreError& error) {
            return fail(1, oneLine(error.what()));
        }
    }
    spectra::SystemClock clock;
    LeaderboardService service(store, dictionary, clock);
    // The read side runs no migrations: a replica takes no writes, and the write side made the schema.
    ReadSide reads(store, options.readDatabase, static_cast<std::size_t>(options.dbConnections));
    service.readListsFrom(&reads);
    service.setLimits({.deviceIdsPerAddress = options.deviceIdRate, .dealsPerDevice = options.dealRate});
    HttpFront front(service, store, ads, std::move(web), options);
    front.reportHealthFrom(&reads);
    std::string reason;
    if (!front.valid(reason)) return fail(2, reason);
    const int port = front.bind(options.host, options.port, reason);
    if (port < 0)
        return fail(1, "cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " + reason);

    // One line that says what runs, on what: the first thing to look for in a log.
    int schema = 0;
    try {
        schema = store.schemaVersion();
    } catch (const StoreError&) {
    }
    std::fprintf(stderr, "%s: version %s, database %s, schema version %d\n", PROGRAM, SPECTRA_VERSION,
                 describeDatabase(options.database).c_str(), schema);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        front.stop();
    });
    const std::string shownHost = options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
    std::cout << "listening on " << (front.tls() ? "https" : "http") << "://" << shownHost << ":" << port
              << std::endl;
    front.run();
    // Wakes the stopper when the loop ended on its own.
    kill(getpid(), SIGTERM);
    stopper.join();
    return 0;
}
