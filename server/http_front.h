// The HTTP side of the service: the route table, status codes, JSON errors, rates and the log.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/ad_table.h"
#include "server/http_listener.h"
#include "server/http_message.h"
#include "server/leaderboard_service.h"
#include "server/rate_limiter.h"
#include "server/route_table.h"
#include "server/server_options.h"
#include "server/static_folder.h"

namespace spectra::server {

inline constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;

class ReadSide;

class HttpFront {
  public:
    HttpFront(LeaderboardService& service, LeaderboardStore& store, const AdTable& ads, StaticFolder web,
              const ServerOptions& options);
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // False with a reason when the TLS files do not load.
    bool valid(std::string& reason) const;
    // The bound port (the chosen one for port 0), or -1 with the reason.
    int bind(const std::string& host, int port, std::string& reason);
    // Serves until stop() and the drain that follows.
    void run();
    void stop();
    bool tls() const { return listener_.tls(); }
    // /healthz says ready, degraded or down from these (the write side and the lists' read side).
    void reportHealthFrom(ReadSide* reads) { reads_ = reads; }

    // What the routes answer, without the network: the handler, or 404 / 405 with Allow.
    HttpResponse handle(const HttpRequest& request);

  private:
    void addRoutes();
    void addChallengeRoutes();
    std::optional<HttpResponse> screen(const HttpRequest& request) const;
    HttpResponse submit(const HttpRequest& request);
    HttpResponse topList(const HttpRequest& request);
    std::optional<HttpResponse> inHand(const HttpRequest& request);
    HttpResponse listResponse(const HttpRequest& request, Category category,
                              const std::shared_ptr<const TopList>& list);
    HttpResponse tooMany(const RateLimiter& limiter) const;
    void log(const HttpRequest& request, const HttpResponse& response) const;

    LeaderboardService& service_;
    LeaderboardStore& store_;
    ReadSide* reads_ = nullptr;
    const AdTable& ads_;
    StaticFolder web_;
    bool accessLog_ = false;
    RateLimiter perDevice_;
    RateLimiter perAddress_;
    RouteTable routes_;
    std::string tlsError_;
    // The last list of each category, gzipped once for every client that takes gzip.
    std::mutex packedMutex_;
    std::shared_ptr<const TopList> packedList_[3];
    std::string packed_[3];
    HttpListener listener_;
};

// {"Error": message} with its status.
HttpResponse jsonError(int status, const std::string& message);
// The message of a status this service sends without a more particular one.
std::string defaultMessage(int status);

}  // namespace spectra::server
