// The HTTP front's own hello-world: the same listener, limits and worker pool as spectra-server with
// handlers that do nothing, the ceiling the service is measured against (bench/server/load_test.sh).
#include <cstdio>
#include <string>

#include "server/http_front.h"
#include "server/http_listener.h"

using namespace spectra::server;

int main() {
    const std::string listSized(5000, 'x');  // a body the size of a full top-100 reply
    HttpService service{
        [&listSized](const HttpRequest& req) {
            HttpResponse res;
            res.contentType = req.path == "/5k" ? "application/json" : "text/plain";
            res.body = req.path == "/5k" ? listSized : "Hello World!";
            return res;
        },
        [](const HttpRequest&) { return std::optional<HttpResponse>(); },
        [](int status) { return jsonError(status, defaultMessage(status)); },
        nullptr,
        nullptr,
        nullptr,
    };
    HttpListener listener(service, HttpLimits{}, 64);
    std::string reason;
    const int port = listener.bind("127.0.0.1", 0, reason);
    if (port <= 0) return 1;
    std::printf("listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    listener.run();
    return 0;
}
