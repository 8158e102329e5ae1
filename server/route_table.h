// One table of {method, path, handler}: it gives the handler of a request, and for a known path
// asked with another method, the 405 and its Allow list.
#pragma once

#include <string>
#include <vector>

#include "server/http_message.h"

namespace spectra::server {

class RouteTable {
  public:
    // `path` is exact, or a prefix when it ends with '*' ("/play/*").
    // A `heavy` handler checks games or writes; the others answer from memory or read little.
    void add(std::string method, std::string path, HttpHandler handler, bool heavy = false);

    struct Match {
        const HttpHandler* handler = nullptr;  // null: no route for this method
        bool knownPath = false;                // some method has this path
        std::string allow;                     // "GET, HEAD" or "POST", ... when knownPath
        bool heavy = false;
    };
    // HEAD finds the GET route.
    Match find(const std::string& method, const std::string& path) const;

  private:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;
        HttpHandler handler;
        bool heavy;
    };
    static bool matches(const Route& r, const std::string& path);
    std::vector<Route> routes_;
};

}  // namespace spectra::server
