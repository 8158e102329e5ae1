// Load on a running spectra-server through its API, as players make it.
//
//   loader fill SITE SECONDS [--pid PID] [--clients N] [--readers N] [--day YYYY-MM-DD]
//     submits the computer player's real games (with their move logs, each from a new device) for
//     SECONDS, printing stored games a second every 10 s; then the lists alone and the lists under
//     submissions, and the server's memory.
//   loader hold SITE [--idle N] [--slow N] [--requests N]
//     opens N idle kept-alive connections and N that trickle their head, then times /healthz and
//     gettop100 one after the other and prints their p50/p99.
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/game_record.h"
#include "support/raw_connection.h"
#include "support/real_games.h"

using namespace spectra;
using Steady = std::chrono::steady_clock;

namespace {

struct Site {
    std::string host;
    int port = 0;
};

Site parseSite(const std::string& url) {
    const auto colon = url.rfind(':');
    const auto scheme = url.find("://");
    return {url.substr(scheme + 3, colon - scheme - 3), std::stoi(url.substr(colon + 1))};
}

std::string option(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return argv[i + 1];
    }
    return fallback;
}

long residentKb(const std::string& pid) {
    if (pid.empty()) return -1;
    std::ifstream status("/proc/" + pid + "/status");
    std::string field;
    long kb = -1;
    while (status >> field) {
        if (field == "VmRSS:") status >> kb;
    }
    return kb;
}

// Lists read as fast as `readers` keep-alive clients can, for `seconds`: requests a second.
double readLists(const Site& site, int readers, double seconds) {
    std::atomic<long> done{0};
    std::vector<std::thread> threads;
    const auto until = Steady::now() + std::chrono::duration<double>(seconds);
    const char* categories[] = {"Daily", "Weekly", "AllTime"};
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            httplib::Client client(site.host, site.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = r; Steady::now() < until; ++i) {
                const std::string path =
                    std::string("/services/leaderboard/gettop100?applicationid=1&category=") + categories[i % 3];
                const auto res = client.Get(path.c_str());
                if (res && res->status == 200) ++done;
            }
        });
    }
    for (auto& t : threads) t.join();
    return static_cast<double>(done) / seconds;
}

int fill(int argc, char** argv) {
    const Site site = parseSite(argv[2]);
    const double seconds = std::stod(argv[3]);
    const std::string pid = option(argc, argv, "--pid", "");
    const int clients = std::stoi(option(argc, argv, "--clients", "32"));
    const int readers = std::stoi(option(argc, argv, "--readers", "8"));
    const std::string day = option(argc, argv, "--day", "");
    const int distinct = std::stoi(option(argc, argv, "--games", "64"));

    std::fprintf(stderr, "loader: playing %d games with the computer player...\n", distinct);
    std::vector<nlohmann::json> games;
    std::size_t bytes = 0;
    for (int i = 0; i < distinct; ++i) {
        games.push_back(toJson(day.empty() ? test::playedGame(static_cast<std::uint32_t>(1000 + i))
                                           : test::playedGame(static_cast<std::uint32_t>(1000 + i), day)));
        bytes += games.back().dump().size();
    }
    std::printf("games: %d distinct real games, %zu bytes each on average, each sent from new devices\n", distinct,
                bytes / games.size());

    const double alone = readLists(site, readers, 5);
    std::printf("lists alone: %.0f requests/s (%d clients)\n", alone, readers);

    std::atomic<long> stored{0}, refused{0}, failed{0};
    std::atomic<bool> running{true};
    std::atomic<long> nextDevice{0};
    const std::string run = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    std::vector<std::thread> writers;
    for (int c = 0; c < clients; ++c) {
        writers.emplace_back([&, c] {
            httplib::Client client(site.host, site.port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            while (running) {
                const long n = nextDevice++;
                const auto body =
                    test::submissionBody("load-" + run + "-" + std::to_string(n), "Load", games[n % games.size()]);
                const auto res = client.Post("/services/leaderboard/submitData", body.dump(), "application/json");
                if (!res) {
                    ++failed;
                } else if (res->status == 200) {
                    ++stored;
                } else {
                    ++refused;
                }
            }
            (void)c;
        });
    }
    const auto start = Steady::now();
    long last = 0, peakKb = 0;
    double underLoad = 0;
    for (double t = 10; t <= seconds + 1e-9; t += 10) {
        if (t + 10 > seconds && seconds >= 20) {
            // The last 10 s: the lists under submissions.
            underLoad = readLists(site, readers, 10);
        } else {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(t));
        }
        const long now = stored;
        const long kb = residentKb(pid);
        peakKb = std::max(peakKb, kb);
        std::printf("  %5.0f s: %7.0f stored/s, %9ld stored in all, server %ld MB\n", t,
                    static_cast<double>(now - last) / 10.0, now, kb / 1024);
        std::fflush(stdout);
        last = now;
    }
    running = false;
    for (auto& t : writers) t.join();
    const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("stored: %ld in %.0f s = %.0f games/s sustained (%ld refused, %ld failed)\n", stored.load(), elapsed,
                static_cast<double>(stored) / elapsed, refused.load(), failed.load());
    if (underLoad > 0)
        std::printf("lists under submissions: %.0f requests/s = %.2f x lists alone (aim: at least 0.8)\n", underLoad,
                    underLoad / alone);
    if (peakKb > 0) std::printf("server memory: %ld MB at the most\n", peakKb / 1024);
    return 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int hold(int argc, char** argv) {
    const Site site = parseSite(argv[2]);
    const int idle = std::stoi(option(argc, argv, "--idle", "10000"));
    const int slow = std::stoi(option(argc, argv, "--slow", "500"));
    const int requests = std::stoi(option(argc, argv, "--requests", "2000"));
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    std::vector<std::unique_ptr<test::RawConnection>> held;
    int open = 0;
    for (int i = 0; i < idle; ++i) {
        auto c = std::make_unique<test::RawConnection>(site.port);
        if (!c->open()) continue;
        // One request answered, then silence: what a browser's kept-alive connection looks like.
        c->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        if (test::RawConnection::statusOf(c->response(std::chrono::seconds(10))) == 200) ++open;
        held.push_back(std::move(c));
    }
    std::vector<std::unique_ptr<test::RawConnection>> slowOnes;
    for (int i = 0; i < slow; ++i) {
        auto c = std::make_unique<test::RawConnection>(site.port);
        if (c->open() && c->send("GET /healthz HTTP/1.1\r\nHost: x\r\n")) slowOnes.push_back(std::move(c));
    }
    std::printf("held: %d idle kept-alive connections, %zu trickling their head\n", open, slowOnes.size());
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        // A header line every second on every slow connection; a closed one is opened again.
        for (int n = 0; trickling; ++n) {
            for (auto& c : slowOnes) {
                if (!c->send("X-Slow-" + std::to_string(n) + ": 1\r\n")) {
                    c = std::make_unique<test::RawConnection>(site.port);
                    c->send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
                }
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    for (const char* path : {"/healthz", "/services/leaderboard/gettop100?applicationid=1&category=Daily"}) {
        httplib::Client client(site.host, site.port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        std::vector<double> ms;
        int bad = 0;
        for (int i = 0; i < requests; ++i) {
            const auto t0 = Steady::now();
            const auto res = client.Get(path);
            ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
            if (!res || res->status != 200) ++bad;
        }
        std::printf("%-60s p50 %.2f ms, p99 %.2f ms, max %.2f ms, %d not 200 (aim: p99 under 50 ms)\n", path,
                    percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), bad);
    }
    trickling = false;
    trickle.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "fill") return fill(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "hold") return hold(argc, argv);
    std::fprintf(stderr, "usage: loader fill SITE SECONDS [--pid PID] [--clients N] [--readers N] [--day DAY]\n"
                         "       loader hold SITE [--idle N] [--slow N] [--requests N]\n");
    return 2;
}
