// The HTTP library's own hello-world with the settings spectra-server runs it with (no Nagle delay,
// 64 request threads, the same keep-alive, time-outs and body cap): the ceiling the service is
// measured against in the same load test (bench/server/load_test.sh).
#include <httplib.h>

#include <cstdio>
#include <string>

#include "server/http_front.h"

int main() {
    httplib::Server http;
    http.new_task_queue = [] { return new httplib::ThreadPool(64); };
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(spectra::server::MAX_BODY_BYTES);
    http.set_read_timeout(spectra::server::IO_TIMEOUT_SECONDS, 0);
    http.set_write_timeout(spectra::server::IO_TIMEOUT_SECONDS, 0);
    http.set_keep_alive_timeout(spectra::server::IO_TIMEOUT_SECONDS);
    http.set_keep_alive_max_count(1000);
    http.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("Hello World!", "text/plain"); });
    // A body the size of a full top-100 reply, to tell the cost of the bytes from the cost of the service.
    const std::string listSized(5000, 'x');
    http.Get("/5k", [&listSized](const httplib::Request&, httplib::Response& res) {
        res.set_content(listSized, "application/json");
    });
    const int port = http.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    std::printf("listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    return http.listen_after_bind() ? 0 : 1;
}
