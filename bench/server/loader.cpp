// Load on a running spectra-server through its API, as players make it.
//
//   loader fill SITE SECONDS [--pid PID] [--clients N] [--readers N] [--day YYYY-MM-DD]
//               [--per-device N] [--players N] [--rate N]
//     for SECONDS, CLIENTS submit the computer player's real games (with their move logs) from
//     device ids the service issues, a new one every PER-DEVICE games: today's deal (one play, so
//     only its first copy ranks) and deals of the device (kept, ranked nowhere). Beside them,
//     PLAYERS play as a player does: a device id, a deal from the service, the game played,
//     submitted, and ranked. RATE bounds the clients' submissions a second. Prints stored games a second every 10 s, the lists alone and under
//     submissions, and the server's memory.
//   loader hold SITE [--idle N] [--slow N] [--requests N]
//     opens N idle kept-alive connections and N that trickle their head, then times /healthz and
//     gettop100 one after the other and prints their p50/p99.
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <optional>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/daily_deal.h"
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

std::optional<std::string> newDevice(httplib::Client& client) {
    const auto res = client.Get("/services/utility/generateDeviceId?applicationId=1&market=1");
    if (!res || res->status != 200) return std::nullopt;
    return nlohmann::json::parse(res->body).value("DeviceId", "");
}

std::optional<std::uint64_t> newDeal(httplib::Client& client, const std::string& device) {
    const auto res = client.Post("/services/leaderboard/newDeal",
                                 nlohmann::json{{"applicationId", 1}, {"deviceId", device}}.dump(), "application/json");
    if (!res || res->status != 200) return std::nullopt;
    return std::stoull(nlohmann::json::parse(res->body).value("Seed", "0"), nullptr, 16);
}

struct Counts {
    std::atomic<long> stored{0}, ranked{0}, refused{0}, failed{0};
    void count(const httplib::Result& res) {
        if (!res) {
            ++failed;
        } else if (res->status == 200) {
            ++stored;
            if (nlohmann::json::parse(res->body).value("Ranked", false)) ++ranked;
        } else {
            ++refused;
        }
    }
};

httplib::Client keptClient(const Site& site) {
    httplib::Client client(site.host, site.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(30, 0);
    return client;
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
    const std::string day = option(argc, argv, "--day", utcDay(std::time(nullptr)));
    const int distinct = std::stoi(option(argc, argv, "--games", "64"));
    const int perDevice = std::max(1, std::stoi(option(argc, argv, "--per-device", "4")));
    const int players = std::stoi(option(argc, argv, "--players", "2"));
    // Submissions a second from all clients together; 0: as fast as the service answers.
    const double rate = std::stod(option(argc, argv, "--rate", "0"));

    std::fprintf(stderr, "loader: playing %d games with the computer player...\n", distinct);
    // A device plays today's deal once (a second time would go on from its first), then deals of its own.
    std::vector<std::string> dayGames, ownGames;
    std::size_t bytes = 0;
    for (int i = 0; i < distinct; ++i) {
        const auto seed = static_cast<std::uint32_t>(1000 + i);
        auto& pool = i % 2 == 0 ? dayGames : ownGames;
        pool.push_back(toJson(i % 2 == 0 ? test::playedGame(seed, day) : test::playedGame(seed)).dump());
        bytes += pool.back().size();
    }
    std::printf("games: %d real games (%s's deal and the device's own), %zu bytes each on average, from issued "
                "devices, %d games a device; %d players playing the service's deals\n",
                distinct, day.c_str(), bytes / static_cast<std::size_t>(distinct), perDevice, players);

    const double alone = readLists(site, readers, 5);
    std::printf("lists alone: %.0f requests/s (%d clients)\n", alone, readers);

    Counts counts;
    std::atomic<bool> running{true};
    std::atomic<long> nextGame{0};
    std::vector<std::thread> writers;
    for (int c = 0; c < clients; ++c) {
        writers.emplace_back([&] {
            httplib::Client client = keptClient(site);
            std::string device;
            const auto every = std::chrono::duration<double>(rate > 0 ? clients / rate : 0);
            auto next = Steady::now();
            for (int sent = 0; running; ++sent) {
                if (rate > 0) {
                    next += std::chrono::duration_cast<Steady::duration>(every);
                    std::this_thread::sleep_until(next);
                }
                if (sent % perDevice == 0) {
                    const auto issued = newDevice(client);
                    if (!issued) {
                        ++counts.failed;
                        --sent;  // the next try asks for a device again
                        continue;
                    }
                    device = *issued;
                }
                const auto n = static_cast<std::size_t>(nextGame++);
                const std::string& game = sent % perDevice == 0 ? dayGames[n % dayGames.size()] : ownGames[n % ownGames.size()];
                const std::string body = R"({"applicationId":1,"market":1,"category":"Daily","name":"Load","deviceId":")" +
                                         device + R"(","gameData":)" + game +
                                         "}";
                counts.count(client.Post("/services/leaderboard/submitData", body, "application/json"));
            }
        });
    }
    for (int p = 0; p < players; ++p) {
        writers.emplace_back([&, p] {
            httplib::Client client = keptClient(site);
            for (std::uint32_t n = 0; running; ++n) {
                const auto device = newDevice(client);
                const auto deal = device ? newDeal(client, *device) : std::nullopt;
                if (!deal) {
                    ++counts.failed;
                    continue;
                }
                const auto game = toJson(test::playedGame(n * 64 + static_cast<std::uint32_t>(p), std::nullopt, *deal));
                counts.count(client.Post("/services/leaderboard/submitData",
                                         test::submissionBody(*device, "Player", game).dump(), "application/json"));
            }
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
        const long now = counts.stored;
        const long kb = residentKb(pid);
        peakKb = std::max(peakKb, kb);
        std::printf("  %5.0f s: %7.0f stored/s, %9ld stored in all (%ld ranked), server %ld MB\n", t,
                    static_cast<double>(now - last) / 10.0, now, counts.ranked.load(), kb / 1024);
        std::fflush(stdout);
        last = now;
    }
    running = false;
    for (auto& t : writers) t.join();
    const double elapsed = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("stored: %ld in %.0f s = %.0f games/s sustained (%ld ranked, %ld refused, %ld failed)\n",
                counts.stored.load(), elapsed, static_cast<double>(counts.stored) / elapsed, counts.ranked.load(),
                counts.refused.load(), counts.failed.load());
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
