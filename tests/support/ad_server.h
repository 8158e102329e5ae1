// An ad configuration service on 127.0.0.1 for the tests: answers with the reply it is given and
// records every request as it arrived.
#pragma once

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"

namespace spectra::test {

class AdServer {
  public:
    struct Received {
        std::string method;
        std::string target;  // path and query as on the request line
        std::string contentType;
    };

    AdServer() {
        auto& routes = server_.routes();
        // One request per connection: a kept-alive one would hold up stopping the server.
        routes.set_keep_alive_max_count(1);
        routes.Get("/services/ads/getadnetworkbydevice",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       std::lock_guard lock(mutex_);
                       received_.push_back({req.method, req.target, req.get_header_value("Content-Type")});
                       res.status = status_;
                       res.set_content(body_, "application/json");
                   });
        server_.start();
        // A server stopped before its thread has begun listening never learns of it, and the test
        // that made it waits for ever to join that thread.
        while (!routes.is_running()) std::this_thread::yield();
    }

    std::string baseUrl() const { return server_.url("/services/"); }

    void answerWith(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    LoopbackServer server_;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = R"({"Setup":[{"UnitId":"unit-first"}]})";
    std::vector<Received> received_;
};

}  // namespace spectra::test
