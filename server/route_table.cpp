/*
 * Keeps routes in the order they were added; find scans them all, taking the handler from the
 * first that fits path and method while collecting the methods for Allow.
 */
#include "server/route_table.h"

namespace spectra::server {

void RouteTable::add(std::string method, std::string path, HttpHandler handler, bool heavy) {
    const bool prefix = !path.empty() && path.back() == '*';
    if (prefix) path.pop_back();
    routes_.push_back({std::move(method), std::move(path), prefix, std::move(handler), heavy});
}

bool RouteTable::matches(const Route& r, const std::string& path) {
    return r.prefix ? path.compare(0, r.path.size(), r.path) == 0 : path == r.path;
}

RouteTable::Match RouteTable::find(const std::string& method, const std::string& path) const {
    Match m;
    const std::string& wanted = method == "HEAD" ? std::string("GET") : method;
    for (const Route& r : routes_) {
        if (!matches(r, path)) continue;
        if (!m.knownPath || m.allow.find(r.method) == std::string::npos) {
            if (!m.allow.empty()) m.allow += ", ";
            m.allow += r.method == "GET" ? "GET, HEAD" : r.method;
        }
        m.knownPath = true;
        if (r.method == wanted && m.handler == nullptr) {
            // Points into routes_: a later add may move the routes and leave it dangling.
            m.handler = &r.handler;
            m.heavy = r.heavy;
        }
    }
    return m;
}

}  // namespace spectra::server
