// Routes exactly as the game calls them, JSON errors for every failure a client can cause.
#include "server/read_side.h"
#include "server/http_front.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/challenge_code.h"
#include "core/daily_deal.h"
#include "core/json_document.h"
#include "server/gzip.h"
#include "server/submission.h"
#include "server/web_page.h"

namespace spectra::server {

namespace {

constexpr const char* JSON_TYPE = "application/json";
// Shared by the route and by screen(), which lets a compressed body through for this path alone;
// the two must stay the same.
constexpr const char* SUBMIT_PATH = "/services/leaderboard/submitData";
constexpr const char* NO_CHALLENGE = "No challenge has this code: check it against the one you were sent.";
// Used both for the route and for the shortcut in inHand(), so that both answer the same address.
constexpr const char* TOP_PATH = "/services/leaderboard/gettop100";

HttpResponse json(int status, std::string body) {
    HttpResponse res;
    res.status = status;
    res.contentType = JSON_TYPE;
    res.body = std::move(body);
    return res;
}

// Absent and malformed both come back as nullopt; a caller that must tell them apart asks
// hasParam() first. A minus sign is accepted, a plus sign or a space is not.
std::optional<std::int64_t> integerParam(const HttpRequest& req, const char* key) {
    const auto text = req.param(key);
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared too:
    // "12abc" would otherwise read as 12. A value beyond 64 bits sets `ec`.
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

// A game's id as the lists give it: 1 to 18 digits, nothing else, so the value always fits.
std::optional<std::int64_t> gameIdOf(std::string_view text) {
    // The largest 18-digit number, 999999999999999999, is below the 64-bit maximum of about
    // 9.22e18, so the sum below cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    // Refuses "0" and "000"; leading zeros are otherwise harmless, "007" being game 7.
    if (id < 1) return std::nullopt;
    return id;
}

// applicationId is optional where the game leaves it out; present, it must name this game.
bool applicationMatches(const HttpRequest& req, const char* key) {
    if (!req.hasParam(key)) return true;
    const auto id = integerParam(req, key);
    // A value that is no number fails here as a wrong id does, while an absent one has already
    // passed above.
    return id && *id == APPLICATION_ID;
}

bool acceptsGzip(const HttpRequest& req) {
    const auto accept = req.header("accept-encoding");
    return accept && accept->find("gzip") != std::string_view::npos;
}

// A list the database could not refresh is still served: the body is the game's as ever, and
// the headers say how old it is.
void markIfStale(HttpResponse& res, std::chrono::steady_clock::time_point builtAt) {
    if (!LeaderboardService::isStale(builtAt)) return;
    // Measured on the steady clock, so a change of the system time cannot distort the age; part
    // seconds are dropped, 89.7 s giving "89".
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - builtAt);
    res.set("Age", std::to_string(age.count()));
    res.set("Warning", "110 spectra-server \"Response is Stale\"");
}

}  // namespace

// The message goes through the document encoder instead of being pasted into the text, so callers
// hand it over as plain words.
HttpResponse jsonError(int status, const std::string& message) {
    return json(status, encodeDocument({{"Error", message}}));
}

// The texts for failures without a more exact message, used here and by the listener's error
// callback. The one for 413 states the size in words, so it has to change along with
// MAX_BODY_BYTES.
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
            // Statuses not listed are told apart by range only: 502 gives "internal error", 409
            // gives "request refused".
            return status >= 500 ? "internal error" : "request refused";
    }
}

// The callbacks capture `this` and look into routes_, which addRoutes() fills only in the body;
// run() must therefore wait until construction is over. The service, store and ad table are used
// by the routes for as long as requests are served, so they must outlive this object.
HttpFront::HttpFront(LeaderboardService& service, LeaderboardStore& store, const AdTable& ads, StaticFolder web,
                     const ServerOptions& options)
    : service_(service),
      store_(store),
      ads_(ads),
      web_(std::move(web)),
      accessLog_(options.accessLog),
      perDevice_(options.deviceRate),
      perAddress_(options.addressRate),
      listener_(
          HttpService{
              [this](const HttpRequest& r) { return handle(r); },
              [this](const HttpRequest& r) { return screen(r); },
              [](int status) { return jsonError(status, defaultMessage(status)); },
              [this](const HttpRequest& r, const HttpResponse& res) { log(r, res); },
              [this](const HttpRequest& r) { return routes_.find(r.method, r.path).heavy; },
              [this](const HttpRequest& r) { return inHand(r); },
          },
          HttpLimits{}, options.threads) {
    // A failure here does not throw: its text stays in tlsError_, and the caller learns of it by
    // asking valid() before it starts to serve.
    if (options.tlsCert && options.tlsKey) listener_.useTls(*options.tlsCert, *options.tlsKey, tlsError_);
    addRoutes();
}

// `reason` is written only when the result is false.
bool HttpFront::valid(std::string& reason) const {
    if (tlsError_.empty()) return true;
    reason = tlsError_;
    return false;
}

int HttpFront::bind(const std::string& host, int port, std::string& reason) {
    return listener_.bind(host, port, reason);
}

void HttpFront::run() { listener_.run(); }

void HttpFront::stop() { listener_.stop(); }

// A response returned here refuses the request; nullopt lets it go on.
std::optional<HttpResponse> HttpFront::screen(const HttpRequest& req) const {
    // Only the submission reads a compressed body, and it stops at the limit as it inflates.
    if (req.header("content-encoding") && !(req.method == "POST" && req.path == SUBMIT_PATH)) {
        HttpResponse res = jsonError(415, defaultMessage(415));
        res.close = true;
        return res;
    }
    return std::nullopt;
}

// Turns a request into a response in two steps: the route's handler or an error, then compression
// for whatever is not packed yet. Exceptions derived from std::exception end here, so a handler
// may simply let a database failure through.
HttpResponse HttpFront::handle(const HttpRequest& req) {
    HttpResponse res;
    try {
        const RouteTable::Match match = routes_.find(req.method, req.path);
        if (match.handler) {
            res = (*match.handler)(req);
        } else if (match.knownPath) {
            // The path exists under another method, so the client is told which methods it may
            // use; an unknown path gets 404 instead.
            res = jsonError(405, defaultMessage(405));
            res.set("Allow", match.allow);
        } else {
            res = jsonError(404, defaultMessage(404));
        }
    } catch (const StoreError& error) {
        // StoreError is itself a std::exception, so this handler has to stand before the general
        // one or a database failure would be answered with 500. The cause goes to the log alone;
        // the client gets the fixed text.
        std::fprintf(stderr, "spectra-server: %s %s failed: %s\n", escapeForLog(req.method).c_str(),
                     escapeForLog(req.path).c_str(), oneLine(error.what()).c_str());
        res = jsonError(503, defaultMessage(503));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "spectra-server: %s %s failed: %s\n", escapeForLog(req.method).c_str(),
                     escapeForLog(req.path).c_str(), oneLine(error.what()).c_str());
        res = jsonError(500, defaultMessage(500));
    }
    // sendAsIs marks a body that listResponse() has already packed; without this test it would be
    // compressed twice under a single Content-Encoding.
    if (!res.sendAsIs && !res.body.empty() && isCompressible(res.contentType) && acceptsGzip(req)) {
        res.body = gzipBytes(res.body);
        res.set("Content-Encoding", "gzip");
        res.set("Vary", "Accept-Encoding");
        res.sendAsIs = true;
    }
    return res;
}

// Takes the limiter that refused, so that Retry-After follows that one's rate: addresses and
// devices have separate rates.
HttpResponse HttpFront::tooMany(const RateLimiter& limiter) const {
    HttpResponse res = jsonError(429, defaultMessage(429));
    res.set("Retry-After", std::to_string(limiter.retryAfterSeconds()));
    return res;
}

void HttpFront::log(const HttpRequest& req, const HttpResponse& res) const {
    if (!accessLog_) return;
    // The path only: no query, no body, no device id; every field escaped.
    const std::string method = req.method.empty() ? "-" : escapeForLog(req.method);
    const std::string path = req.path.empty() ? "-" : escapeForLog(req.path);
    std::fprintf(stderr, "%s %s %s %d\n", req.remoteAddress.c_str(), method.c_str(), path.c_str(), res.status);
}

HttpResponse HttpFront::submit(const HttpRequest& req) {
    std::string inflated;
    // Points at the request's own body or at `inflated`, which is declared first so that it
    // outlives the pointer; an uncompressed body is not copied.
    const std::string* body = &req.body;
    if (const auto encoding = req.header("content-encoding")) {
        if (*encoding != "gzip" && *encoding != "deflate" && *encoding != "x-gzip")
            return jsonError(415, "a submission may come gzip or deflate compressed");
        // The cap applies to the inflated size, so a small body that expands beyond it gets 413,
        // while one that is broken or cut short gets 400.
        Inflated out = inflateBytes(req.body, MAX_BODY_BYTES);
        if (out.tooLarge) return jsonError(413, defaultMessage(413));
        if (!out.bytes) return jsonError(400, "the compressed body is broken");
        inflated = std::move(*out.bytes);
        body = &inflated;
    }
    if (!perAddress_.allow(req.remoteAddress)) return tooMany(perAddress_);
    const DecodedSubmission decoded = decodeSubmission(*body);
    if (!decoded.submission) return jsonError(400, decoded.error);
    // The device limit can only come after decoding, because the device id is inside the
    // submission.
    if (!perDevice_.allow(decoded.submission->deviceId)) return tooMany(perDevice_);
    const Reply reply = service_.submit(*decoded.submission);
    return json(reply.status, reply.body);
}

// Answers a top list from what the service already holds, without going through handle(). Anything
// else returns nullopt and takes the normal route, which then produces the list or the error.
// Since the compression in handle() is skipped too, listResponse() has to do its own.
std::optional<HttpResponse> HttpFront::inHand(const HttpRequest& req) {
    // The lists every player asks for; any question of them (a bad parameter) goes the long way.
    if ((req.method != "GET" && req.method != "HEAD") || req.path != TOP_PATH ||
        !applicationMatches(req, "applicationid"))
        return std::nullopt;
    const auto category = categoryNamed(req.param("category").value_or(""));
    if (!category) return std::nullopt;
    try {
        const auto list = service_.topInHand(*category);
        if (!list) return std::nullopt;
        HttpResponse res = listResponse(req, *category, list);
        return res;
    } catch (const std::exception&) {
        // A failure is not reported here: the normal route tries again and turns its own failure
        // into a logged error response.
        return std::nullopt;
    }
}

HttpResponse HttpFront::topList(const HttpRequest& req) {
    if (!applicationMatches(req, "applicationid")) return jsonError(400, "applicationid must be 1");
    const auto category = categoryNamed(req.param("category").value_or(""));
    if (!category) return jsonError(400, "category must be Daily, Weekly or AllTime");
    // Ends in the same listResponse() as inHand(), so both ways give the same body and headers for
    // the same list.
    return listResponse(req, *category, service_.top(*category));
}

HttpResponse HttpFront::listResponse(const HttpRequest& req, Category category,
                                     const std::shared_ptr<const TopList>& list) {
    HttpResponse res = json(200, list->json);
    // Set before the gzip branch so that plain and packed answers both carry the age.
    markIfStale(res, list->builtAt);
    if (!acceptsGzip(req)) return res;
    // Every player asks for the same few lists: each is packed once, not once per request.
    const auto slot = static_cast<std::size_t>(category) % 3;
    // Held through the comparison, the packing and the copy below, so no thread can read a packed
    // body while another replaces it.
    std::lock_guard lock(packedMutex_);
    // Compares pointers, not text: a rebuilt list is a new object. Keeping the shared_ptr in
    // packedList_ holds the old list alive, so its address cannot be reused by a new one and pass
    // for it. A hundred requests for one list thus pack it once.
    if (packedList_[slot] != list) {
        packed_[slot] = gzipBytes(list->json);
        packedList_[slot] = list;
    }
    res.body = packed_[slot];
    res.set("Content-Encoding", "gzip");
    res.set("Vary", "Accept-Encoding");
    res.sendAsIs = true;
    return res;
}

// A challenge's list, for the game (JSON, ?code=) and for people (/challenge/CODE). The code is
// anyone's text: it is decoded before anything is asked of the database.
void HttpFront::addChallengeRoutes() {
    routes_.add("GET", "/services/leaderboard/getchallenge", [this](const HttpRequest& req) {
        const DecodedChallenge code = decodeChallengeCode(req.param("code").value_or(""));
        // A code that does not decode is 400 with the decoder's reason; one that decodes but has
        // no list is 404.
        if (!code.seed) return jsonError(400, code.problem);
        const auto list = service_.challenge(*code.seed);
        if (!list) return jsonError(404, NO_CHALLENGE);
        return json(200, list->json);
    });
    routes_.add("GET", "/challenge/*", [this](const HttpRequest& req) {
        // The prefix "/challenge/" is 11 characters long, so "/challenge/ABC" leaves "ABC".
        const DecodedChallenge code = decodeChallengeCode(std::string_view(req.path).substr(11));
        // Without a seed the service is not asked at all, and `list` stays empty as it does for an
        // unknown challenge.
        const auto list = code.seed ? service_.challenge(*code.seed) : std::nullopt;
        HttpResponse res;
        res.contentType = "text/html; charset=utf-8";
        // The browser may load nothing and run no script on this page; only inline styles work.
        // Markup that needs a script or an image would need this header changed too.
        res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        // No seed gives 400, a seed with a list 200, a seed without one 404; the body below
        // follows the same cases, so people get a page even for an error.
        res.status = !code.seed ? 400 : list ? 200 : 404;
        res.body = list ? renderChallengePage(*list, web_.present()) : renderNoChallengePage(code.seed ? NO_CHALLENGE : code.problem);
        return res;
    });
}

void HttpFront::addRoutes() {
    routes_.add("GET", "/services/utility/generateDeviceId", [this](const HttpRequest& req) {
        const auto market = integerParam(req, "market");
        if (!applicationMatches(req, "applicationId")) return jsonError(400, "applicationId must be 1");
        if (!market || !isMarket(*market)) return jsonError(400, "market must be a whole number");
        // Comes after the parameter checks and before an id is issued. The service then applies
        // its own hourly allowance, whose refusal is also a 429 but carries no Retry-After.
        if (!perAddress_.allow(req.remoteAddress)) return tooMany(perAddress_);
        const auto issued = service_.newDeviceId(*market, req.remoteAddress);
        if (!issued) return jsonError(429, "this address has had its device ids for the hour");
        return json(200, *issued);
    }, true);
    routes_.add("POST", "/services/leaderboard/newDeal", [this](const HttpRequest& req) {
        if (!perAddress_.allow(req.remoteAddress)) return tooMany(perAddress_);
        // The body is handed over unparsed; the service decides both the status and the text of
        // the answer.
        const Reply reply = service_.newDeal(req.body);
        return json(reply.status, reply.body);
    }, true);
    // The body is read whatever its declared type: curl -d calls it a form.
    routes_.add("POST", SUBMIT_PATH, [this](const HttpRequest& req) { return submit(req); }, true);
    routes_.add("GET", TOP_PATH, [this](const HttpRequest& req) { return topList(req); });
    routes_.add("GET", "/services/leaderboard/getdaily", [this](const HttpRequest& req) {
        if (!applicationMatches(req, "applicationid")) return jsonError(400, "applicationid must be 1");
        // Only an absent day means today. One that is present but invalid is refused, unlike on
        // the home page, which falls back to today.
        const std::string day = req.param("day").value_or(service_.today());
        if (!isValidDay(day)) return jsonError(400, "day must be a date YYYY-MM-DD");
        const DayList list = service_.day(day);
        HttpResponse res = json(200, list.json);
        markIfStale(res, list.builtAt);
        return res;
    });
    routes_.add("GET", "/services/leaderboard/game", [this](const HttpRequest& req) {
        // A missing id becomes empty text, which gameIdOf() refuses, so it gets the same 400 as a
        // malformed one.
        const auto id = gameIdOf(req.param("id").value_or(""));
        if (!id) return jsonError(400, "id must be a game's number from the lists");
        const auto game = service_.listedGame(*id);
        if (!game) return jsonError(404, "no game on the lists has this id");
        return json(200, *game);
    });
    routes_.add("GET", "/services/ads/getadnetworkbydevice", [this](const HttpRequest& req) {
        // Left out, appid stands for this game; present, it must be a number but need not be this
        // game's, as the ad table is asked with whatever was given.
        const auto appid = req.hasParam("appid") ? integerParam(req, "appid") : APPLICATION_ID;
        if (!appid) return jsonError(400, "appid must be a whole number");
        return json(200, ads_.replyFor(*appid, req.param("market").value_or(""), req.param("devicetype").value_or("")));
    });
    routes_.add("GET", "/", [this](const HttpRequest& req) {
        std::vector<std::shared_ptr<const TopList>> lists;
        for (const Category c : ALL_CATEGORIES) lists.push_back(service_.top(c));
        // A shared result links to its day's list (?day=YYYY-MM-DD); any other value shows today's.
        std::string day = req.param("day").value_or("");
        if (!isValidDay(day)) day = service_.today();
        // Despite its name, `today` holds the list of the chosen day; the last argument of
        // renderHomePage() tells whether that is the current one.
        const DayList today = service_.day(day);
        HttpResponse res;
        res.contentType = "text/html; charset=utf-8";
        res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        res.body = renderHomePage(lists, today, web_.present(), day == service_.today());
        return res;
    });
    routes_.add(
        "GET", "/replay/*",
        [this](const HttpRequest& req) {
            HttpResponse res;
            res.contentType = "text/html; charset=utf-8";
            res.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
            // "/replay/" is 8 characters long, so "/replay/42" leaves "42".
            const auto id = gameIdOf(std::string_view(req.path).substr(8));
            // A malformed id never reaches the service; it ends in the same 404 page as a game
            // that cannot be watched.
            const auto game = id ? service_.watchable(*id) : std::nullopt;
            if (!game) {
                res.status = 404;
                res.body = renderNoReplayPage();
                return res;
            }
            // A turn out of range shows the nearest; one that is no number, the deal.
            const auto turn = integerParam(req, "turn").value_or(0);
            // Negative turns become 0 before the cast, since -3 as a size_t would be a huge
            // number. The upper end is not checked here but left to the page.
            res.body = renderReplayPage(*game, service_.replay(game->record),
                                        static_cast<std::size_t>(std::max<std::int64_t>(turn, 0)),
                                        req.param("play") == std::optional<std::string>("1"));
            return res;
        },
        true);
    addChallengeRoutes();
    routes_.add("GET", "/healthz", [this](const HttpRequest&) {
        // With a read side present its health is the answer, and the store is not asked.
        if (reads_) {
            const ReadSide::Health health = reads_->health();
            return json(health.status, health.body);
        }
        const std::string problem = store_.healthProblem();
        // An empty text means that the store found no problem.
        if (problem.empty()) return json(200, R"({"Status":"ok"})");
        return jsonError(503, "the database cannot take a write: " + problem);
    });
    routes_.add("GET", "/play", [](const HttpRequest&) {
        HttpResponse res;
        res.status = 301;
        // With the closing slash, relative addresses in the page resolve below /play/ instead of
        // at the root.
        res.set("Location", "/play/");
        return res;
    });
    routes_.add("GET", "/play/*", [this](const HttpRequest& req) {
        if (!web_.present()) {
            HttpResponse res;
            res.status = 404;
            res.contentType = "text/html; charset=utf-8";
            res.body = renderNoBrowserGamePage();
            return res;
        }
        // Cuts "/play" but keeps the slash after it: "/play/index.html" is served as
        // "/index.html".
        return web_.serve(std::string_view(req.path).substr(5), req);
    });
}

}  // namespace spectra::server
