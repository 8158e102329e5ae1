// Routes exactly as the game calls them, JSON errors for every failure a client can cause.
#include "server/http_front.h"

#include <httplib.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/daily_deal.h"
#include "core/json_document.h"
#include "server/submission.h"
#include "server/web_page.h"

namespace spectra::server {

namespace {

constexpr const char* JSON_TYPE = "application/json";
constexpr const char* SUBMIT_PATH = "/services/leaderboard/submitData";

// A fixed set of worker threads and a bounded queue of accepted connections: when both are full
// the accept loop waits, and the kernel's backlog holds the rest.
class BoundedPool final : public httplib::TaskQueue {
  public:
    BoundedPool(std::size_t threads, std::size_t queued) : capacity_(queued) {
        for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        notFull_.wait(lock, [&] { return jobs_.size() < capacity_ || stopping_; });
        jobs_.push_back(std::move(fn));
        notEmpty_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        notEmpty_.notify_all();
        notFull_.notify_all();
        for (auto& t : workers_) t.join();
    }

  private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                notEmpty_.wait(lock, [&] { return !jobs_.empty() || stopping_; });
                if (jobs_.empty()) return;  // stopping, and nothing left to finish
                fn = std::move(jobs_.front());
                jobs_.pop_front();
                notFull_.notify_one();
            }
            fn();
        }
    }

    std::size_t capacity_;
    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable notEmpty_, notFull_;
    bool stopping_ = false;
};

void sendJson(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, JSON_TYPE);
}

void sendError(httplib::Response& res, int status, const std::string& message) {
    sendJson(res, status, encodeDocument({{"Error", message}}));
}

std::string defaultMessage(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "the body is larger than 64 KB";
        case 414:
            return "the address is too long";
        case 415:
            return "only a submission may come compressed";
        case 429:
            return "too many requests; try again later";
        case 431:
            return "the headers are too large";
        case 503:
            return "the service is unavailable; try again later";
        default:
            return status >= 500 ? "internal error" : "request refused";
    }
}

std::optional<std::int64_t> integerParam(const httplib::Request& req, const char* key) {
    if (!req.has_param(key)) return std::nullopt;
    const std::string text = req.get_param_value(key);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// applicationId is optional where the game leaves it out; present, it must name this game.
bool applicationMatches(const httplib::Request& req, const char* key) {
    if (!req.has_param(key)) return true;
    const auto id = integerParam(req, key);
    return id && *id == APPLICATION_ID;
}

// What the HTTP library gzips by itself when the client accepts it.
bool isCompressedOnTheFly(const std::string& type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 || type == "image/svg+xml";
}

// A path as a log line may hold it: the library has already decoded %XX, so a control
// character, blank or byte past ASCII is written encoded again and cannot forge a line or a field.
std::string loggedPath(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

}  // namespace

HttpFront::HttpFront(LeaderboardService& service, LeaderboardStore& store, const AdTable& ads, StaticFolder web,
                     const ServerOptions& options)
    : service_(service),
      store_(store),
      ads_(ads),
      web_(std::move(web)),
      accessLog_(options.accessLog),
      perDevice_(options.deviceRate),
      perAddress_(options.addressRate) {
    if (options.tlsCert && options.tlsKey) {
        http_ = std::make_unique<httplib::SSLServer>(options.tlsCert->c_str(), options.tlsKey->c_str());
        tls_ = true;
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    const auto threads = static_cast<std::size_t>(options.threads);
    http_->new_task_queue = [threads] { return new BoundedPool(threads, threads * 4); };
    http_->set_tcp_nodelay(true);
    http_->set_payload_max_length(MAX_BODY_BYTES);
    http_->set_read_timeout(IO_TIMEOUT_SECONDS, 0);
    http_->set_write_timeout(IO_TIMEOUT_SECONDS, 0);
    http_->set_keep_alive_timeout(IO_TIMEOUT_SECONDS);
    http_->set_keep_alive_max_count(1000);
    routes();
}

HttpFront::~HttpFront() = default;

bool HttpFront::valid(std::string& reason) const {
    if (http_->is_valid()) return true;
    reason = "cannot load the TLS certificate or key";
    return false;
}

int HttpFront::bind(const std::string& host, int port) {
    if (port == 0) return http_->bind_to_any_port(host);
    return http_->bind_to_port(host, port) ? port : -1;
}

bool HttpFront::run() {
    const bool served = http_->listen_after_bind();
    finished_ = true;
    return served;
}

void HttpFront::stop() {
    // A stop that came before the listen loop began would not reach it.
    while (!finished_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

void HttpFront::routes() {
    httplib::Server& s = *http_;

    s.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.headers.size() > MAX_HEADERS) {
            sendError(res, 431, defaultMessage(431));
            return httplib::Server::HandlerResponse::Handled;
        }
        // The library would inflate a compressed body whole before anything could refuse it;
        // only the submission reads its own, and stops at the limit.
        if (req.has_header("Content-Encoding") && !(req.method == "POST" && req.path == SUBMIT_PATH)) {
            res.set_header("Connection", "close");
            sendError(res, 415, defaultMessage(415));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Statuses the library sets itself (404, 413, ...) get the same JSON body as ours.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) sendError(res, res.status, defaultMessage(res.status));
    });
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr e) {
        std::string what = "unknown failure";
        int status = 500;
        try {
            if (e) std::rethrow_exception(e);
        } catch (const StoreError& error) {
            what = error.what();
            status = 503;
        } catch (const std::exception& error) {
            what = error.what();
        }
        std::fprintf(stderr, "spectra-server: %s %s failed: %s\n", req.method.c_str(), loggedPath(req.path).c_str(),
                     what.c_str());
        sendError(res, status, defaultMessage(status));
    });
    if (accessLog_) {
        // The path only: no query, no body, no device id.
        s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "%s %s %s %d\n", req.remote_addr.c_str(), req.method.c_str(),
                         loggedPath(req.path).c_str(), res.status);
        });
    }

    s.Get("/services/utility/generateDeviceId", [this](const httplib::Request& req, httplib::Response& res) {
        const auto market = integerParam(req, "market");
        if (!applicationMatches(req, "applicationId")) return sendError(res, 400, "applicationId must be 1");
        if (!market || !isMarket(*market)) return sendError(res, 400, "market must be a whole number");
        if (!perAddress_.allow(req.remote_addr)) return sendError(res, 429, defaultMessage(429));
        sendJson(res, 200, service_.newDeviceId(*market));
    });

    // The body is read here, whatever its declared type: the library itself would take a
    // form-encoded one (what curl -d sends) as form fields, and refuse it beyond 8 KB.
    s.Post("/services/leaderboard/submitData", [this](const httplib::Request& req, httplib::Response& res,
                                                      const httplib::ContentReader& read) {
        std::string body;
        const bool whole =
            req.is_multipart_form_data()
                ? read([](const httplib::MultipartFormData&) { return true; }, [](const char*, std::size_t) { return true; })
                : read([&body](const char* data, std::size_t length) {
                      body.append(data, length);
                      return body.size() <= MAX_BODY_BYTES;
                  });
        if (!whole || body.size() > MAX_BODY_BYTES) {
            const int status = res.status == 413 || body.size() > MAX_BODY_BYTES ? 413 : 400;
            return sendError(res, status, defaultMessage(status));
        }
        if (!perAddress_.allow(req.remote_addr)) return sendError(res, 429, defaultMessage(429));
        const DecodedSubmission decoded = decodeSubmission(body);
        if (!decoded.submission) return sendError(res, 400, decoded.error);
        if (!perDevice_.allow(decoded.submission->deviceId)) return sendError(res, 429, defaultMessage(429));
        const Reply reply = service_.submit(*decoded.submission);
        sendJson(res, reply.status, reply.body);
    });

    s.Get("/services/leaderboard/gettop100", [this](const httplib::Request& req, httplib::Response& res) {
        if (!applicationMatches(req, "applicationid")) return sendError(res, 400, "applicationid must be 1");
        const auto category = categoryNamed(req.get_param_value("category"));
        if (!category) return sendError(res, 400, "category must be Daily, Weekly or AllTime");
        const auto list = service_.top(*category);
        sendJson(res, 200, list->json);
    });

    s.Get("/services/leaderboard/getdaily", [this](const httplib::Request& req, httplib::Response& res) {
        if (!applicationMatches(req, "applicationid")) return sendError(res, 400, "applicationid must be 1");
        const std::string day = req.has_param("day") ? req.get_param_value("day") : service_.today();
        if (!isValidDay(day)) return sendError(res, 400, "day must be a date YYYY-MM-DD");
        sendJson(res, 200, service_.day(day).json);
    });

    s.Get("/services/ads/getadnetworkbydevice", [this](const httplib::Request& req, httplib::Response& res) {
        const auto appid = req.has_param("appid") ? integerParam(req, "appid") : APPLICATION_ID;
        if (!appid) return sendError(res, 400, "appid must be a whole number");
        sendJson(res, 200, ads_.replyFor(*appid, req.get_param_value("market"), req.get_param_value("devicetype")));
    });

    s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
        std::vector<std::shared_ptr<const TopList>> lists;
        for (const Category c : ALL_CATEGORIES) lists.push_back(service_.top(c));
        const DayList today = service_.day(service_.today());
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        res.set_content(renderHomePage(lists, today, web_.present()), "text/html; charset=utf-8");
    });

    s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        if (store_.healthy()) return sendJson(res, 200, R"({"Status":"ok"})");
        sendError(res, 503, "the database does not answer");
    });

    s.Get("/play", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/", 301); });
    s.Get("/play/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
        if (!web_.present()) {
            res.status = 404;
            return res.set_content(renderNoBrowserGamePage(), "text/html; charset=utf-8");
        }
        const std::string relative = req.path.substr(5);
        const auto file = web_.resolve(relative);
        if (!file) return sendError(res, 404, "no such file");
        const std::string type(mimeTypeFor(*file));
        res.set_header("Cache-Control", "no-cache");
        res.set_header("Vary", "Accept-Encoding");
        // The library compresses text on the fly; the large binaries come compressed beforehand
        // when the build left a .gz beside them.
        if (!isCompressedOnTheFly(type) && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
            const auto packed = web_.resolve(relative + ".gz");
            if (const auto bytes = packed ? readWholeFile(*packed) : std::nullopt) {
                res.set_header("Content-Encoding", "gzip");
                return res.set_content(*bytes, type);
            }
        }
        const auto bytes = readWholeFile(*file);
        if (!bytes) return sendError(res, 404, "no such file");
        res.set_content(*bytes, type);
    });

    // A known path asked with another method is 405, not 404.
    const std::vector<std::pair<std::string, std::string>> known{
        {"/services/utility/generateDeviceId", "GET"}, {"/services/leaderboard/submitData", "POST"},
        {"/services/leaderboard/gettop100", "GET"},    {"/services/ads/getadnetworkbydevice", "GET"},
        {"/services/leaderboard/getdaily", "GET"},
        {"/", "GET"},                                  {"/healthz", "GET"},
        {"/play(/.*)?", "GET"}};
    for (const auto& [path, allowed] : known) {
        const auto refuse = [allowed = allowed](const httplib::Request&, httplib::Response& res) {
            res.set_header("Allow", allowed == "GET" ? "GET, HEAD" : allowed);
            sendError(res, 405, defaultMessage(405));
        };
        if (allowed != "GET") s.Get(path, refuse);
        if (allowed != "POST") s.Post(path, refuse);
        s.Put(path, refuse);
        s.Patch(path, refuse);
        s.Delete(path, refuse);
        s.Options(path, refuse);
    }
}

}  // namespace spectra::server
