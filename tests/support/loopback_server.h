// A real HTTP(S) server on 127.0.0.1 for the client tests, run on its own thread by the test.
#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/http_client.h"

namespace spectra::test {

template <typename ServerType>
class LoopbackServerOf {
  public:
    template <typename... Args>
    explicit LoopbackServerOf(Args&&... args) : server_(std::forward<Args>(args)...) {}
    ~LoopbackServerOf() { stop(); }

    ServerType& routes() { return server_; }

    // Binds before the thread starts, so a request sent right after start() is queued, not refused.
    int start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() that came before the listen loop began would not reach it, and join() would hang.
        for (int waited = 0; port_ > 0 && !server_.is_running() && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port_;
    }
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    ServerType server_;
    std::thread thread_;
    int port_ = 0;
};

using LoopbackServer = LoopbackServerOf<httplib::Server>;

// Pumps as the app loop would until the condition holds or the time is up.
inline bool pumpUntil(engine::HttpClient& client, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        client.pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        client.wait(std::chrono::milliseconds(20));
    }
}

}  // namespace spectra::test
