// The HTTP side of the service: routes, status codes, limits, and the clean stop.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/ad_table.h"
#include "server/leaderboard_service.h"
#include "server/rate_limiter.h"
#include "server/server_options.h"
#include "server/static_folder.h"

namespace httplib {
class Server;
}

namespace spectra::server {

inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
inline constexpr std::size_t MAX_HEADERS = 64;
inline constexpr int IO_TIMEOUT_SECONDS = 5;

class HttpFront {
  public:
    HttpFront(LeaderboardService& service, LeaderboardStore& store, const AdTable& ads, StaticFolder web,
              const ServerOptions& options);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // False with a reason when the TLS files do not load.
    bool valid(std::string& reason) const;
    // The bound port (the chosen one for port 0), or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); requests in flight finish first.
    bool run();
    void stop();
    bool tls() const { return tls_; }

  private:
    void routes();

    LeaderboardService& service_;
    LeaderboardStore& store_;
    const AdTable& ads_;
    StaticFolder web_;
    bool tls_ = false;
    bool accessLog_ = false;
    RateLimiter perDevice_;
    RateLimiter perAddress_;
    std::unique_ptr<httplib::Server> http_;
    std::atomic<bool> finished_{false};
};

}  // namespace spectra::server
