// Asynchronous GET and POST; replies are handed over by pump(), which the app loop calls every frame, so
// game code only ever sees them on the event thread. The desktop runs on libcurl's multi interface
// (http_client.cpp; the library is opened by the first pump() or wait() with a request to start), the
// browser on its own fetch (http_client_fetch.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/subscription.h"

namespace spectra::engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    // True when no complete reply arrived: refused, timed out, certificate refused, cut short, too
    // large. An HTTP error status such as 404 is a reply, not a network error.
    bool isError = false;
    long status = 0;
    std::string body;
    std::string errorMessage;  // why it failed, for the debug log

    // The one rule for every service reply: only a 2xx status carries a body worth reading; any other
    // status counts, as a network error does, as a request that did not succeed, whatever its body.
    bool succeeded() const { return !isError && status >= 200 && status < 300; }
};

struct HttpOptions {
    // Without limits a dead network would leave a waiting screen waiting for ever.
    std::chrono::milliseconds connectTimeout{10'000};  // name resolution included
    std::chrono::milliseconds totalTimeout{30'000};
    std::size_t maxReplyBytes = 1024 * 1024;
    // A PEM file of certificates to trust instead of the system's; empty uses the system's store.
    std::string trustedCertificates;
};

class HttpClient {
  public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    explicit HttpClient(HttpOptions options = {});
    // Completions of requests still running are dropped: the owner is going away.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A request's completion runs once, from a later pump(), never from inside these calls, as long as
    // the subscription is held: resetting it (or letting it go) drops the completion and stops the
    // transfer, so whatever the completion reaches needs to live only as long as the subscription.
    [[nodiscard]] Subscription get(std::string url, HttpHeaders headers, Completion done);
    [[nodiscard]] Subscription post(std::string url, HttpHeaders headers, std::string body, Completion done);

    // Moves the transfers on and runs the completions of those that finished.
    void pump();
    // Sleeps until a transfer has something to do or the time has passed; for idle loops and tests.
    void wait(std::chrono::milliseconds atMost);
    std::size_t pending() const;

    const HttpOptions& options() const { return options_; }

    // Whether names are resolved off the calling thread (so the time-out covers a stuck lookup).
    static bool resolvesNamesAsynchronously();

  private:
    struct Impl;
    Subscription start(const char* method, std::string url, HttpHeaders headers, std::string body,
                       Completion done);
    // Drops the request's completion wherever it stands: running, failed at its start, or finished
    // and waiting in this pump.
    void cancel(RequestId id);

    HttpOptions options_;
    RequestId nextId_ = 1;
    std::unique_ptr<Impl> impl_;
    // Last, so it is gone first: a subscription outliving the client finds it expired.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace spectra::engine
