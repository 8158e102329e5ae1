// The network side of the HTTP front: connections, parsing with hard limits, TLS, keep-alive and
// the drained stop. Idle and slow connections wait on the event loop and hold no thread; only a
// request whose head and body have arrived takes a worker while its handler runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/http_message.h"

namespace spectra::server {

struct HttpLimits {
    std::size_t maxBody = 64 * 1024;
    std::size_t maxLine = 8 * 1024;          // the request line, and each header line
    std::size_t maxHeaderBytes = 32 * 1024;  // the whole head
    std::size_t maxHeaders = 64;
    std::chrono::seconds idle{60};    // a kept-alive connection with no request
    std::chrono::seconds head{10};    // from a request's first byte to the end of its head
    std::chrono::seconds io{5};       // the body, each response, the TLS handshake
    std::chrono::seconds drain{5};    // what a stop waits for requests in flight
};

struct HttpService {
    HttpHandler handle;  // must not throw
    // Looks at a request whose head has arrived, before its body is read: a response refuses it.
    std::function<std::optional<HttpResponse>(const HttpRequest&)> screen;
    // The response for a status the listener decides itself (400, 413, 414, 431).
    std::function<HttpResponse(int status)> refuse;
    // Called once for every response sent; the request may lack a method and path.
    std::function<void(const HttpRequest&, const HttpResponse&)> log;
    // True for a request whose handler does real work (checks a game, writes): it runs on the
    // heavy workers, at a lower priority, so that the lists never wait behind submissions.
    std::function<bool(const HttpRequest&)> heavy;
    // The response of a request whose answer is already in hand (a fresh cached list), made on
    // the event loop without waiting on anything; none sends the request to a worker. On a busy
    // machine each hand-over to another thread waits for a core, twice a request.
    std::function<std::optional<HttpResponse>(const HttpRequest&)> inHand;
};

class HttpListener {
  public:
    // `workers` heavy threads; the quick ones are one per core, at most 16.
    HttpListener(HttpService service, HttpLimits limits, int workers);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Serves HTTPS from these PEM files: TLS 1.2 with forward-secret suites only, or TLS 1.3.
    bool useTls(const std::filesystem::path& cert, const std::filesystem::path& key, std::string& reason);
    bool tls() const;
    // The bound port (the chosen one for port 0), or -1 with the reason: a port in use is an error.
    int bind(const std::string& host, int port, std::string& reason);
    // Serves until stop() and the drain that follows.
    void run();
    // Any thread, any time, also before run(): no new connections, idle ones closed, requests in
    // flight answered (with Connection: close) within the drain time.
    void stop();

    struct Impl;  // public only for the connections inside the implementation

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace spectra::server
