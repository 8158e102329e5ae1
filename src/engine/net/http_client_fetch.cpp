// The browser's fetch() behind the same client. The browser runs each transfer; its promise callbacks
// only file the outcome, and pump() hands outcomes over on the loop. An AbortController enforces the
// time-outs and the size cap, so a stuck or oversized reply is really cut off.
#include "engine/net/http_client.h"

#include <emscripten.h>

#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "engine/net/http_completions.h"

namespace spectra::engine {

namespace {

// Why the browser side gave up; 0 is a complete reply.
enum FetchFailure : int {
    // The script in spectraFetchStart passes these numbers as plain literals to settle() and
    // giveUp(), so a value changed here has to change there too.
    FETCH_OK = 0,
    FETCH_NETWORK = 1,  // refused, unreachable, blocked, or cut short
    FETCH_CONNECT_TIMEOUT = 2,
    FETCH_TOTAL_TIMEOUT = 3,
    FETCH_TOO_LARGE = 4,
};

// One outcome, copied out of the browser callback and held in its client's inbox until pump()
// turns it into an HttpResponse.
struct Settled {
    int transfer = 0;
    int failure = FETCH_OK;
    long status = 0;
    std::string body;
};
using Inbox = std::deque<Settled>;

// Every client's running transfers by number, so a late answer for a client that has gone finds
// nothing and is dropped.
struct Registry {
    // The pointers are borrowed from the clients. An entry goes when its transfer settles, is
    // cancelled or loses its client, so none outlives the inbox it points to.
    std::map<int, Inbox*> inboxes;
    // One counter serves all clients, so two of them never share a transfer number.
    int nextId = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool isWebAddress(std::string_view url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind('/', 0) == 0;
}

}  // namespace

}  // namespace spectra::engine

extern "C" {

// Called from the page's script once a transfer has settled, exactly once per transfer.
EMSCRIPTEN_KEEPALIVE void spectraFetchSettled(int id, int failure, int status, const char* body, int length) {
    using namespace spectra::engine;
    auto& inboxes = registry().inboxes;
    const auto found = inboxes.find(id);
    if (found == inboxes.end()) return;
    Settled settled{id, failure, status, {}};
    // The bytes are copied because the script frees its buffer as soon as this call returns.
    if (body != nullptr && length > 0) settled.body.assign(body, static_cast<std::size_t>(length));
    found->second->push_back(std::move(settled));
    inboxes.erase(found);
}
}

// clang-format off
EM_JS(void, spectraFetchStart, (int id, const char* method, const char* url, const char* headerLines,
                                const char* body, int bodyLength, int connectMs, int totalMs, double maxBytes), {
    const controller = new AbortController();
    let settled = false;
    const settle = (failure, status, bytes) => {
        if (settled) return;
        settled = true;
        clearTimeout(connectTimer);
        clearTimeout(totalTimer);
        Module.spectraFetches.delete(id);
        let ptr = 0;
        const length = bytes ? bytes.length : 0;
        if (length > 0) {
            // The allocation may grow the heap and replace HEAPU8, so the view is used only after
            // it.
            ptr = _malloc(length);
            HEAPU8.set(bytes, ptr);
        }
        _spectraFetchSettled(id, failure, status, ptr, length);
        if (ptr) _free(ptr);
    };
    const giveUp = (failure) => { settle(failure, 0, null); controller.abort(); };
    const connectTimer = setTimeout(() => giveUp(2), connectMs);
    const totalTimer = setTimeout(() => giveUp(3), totalMs);
    Module.spectraFetches = Module.spectraFetches || new Map();
    Module.spectraFetches.set(id, () => { settled = true; clearTimeout(connectTimer); clearTimeout(totalTimer); controller.abort(); });

    const headers = new Headers();
    for (const line of UTF8ToString(headerLines).split("\n")) {
        // Splits at the first colon: "Accept: text/plain" has it at 6, giving "Accept" and the
        // trimmed "text/plain". The empty piece after the last newline gives -1 and is skipped.
        const colon = line.indexOf(":");
        if (colon > 0) {
            // Headers throws on a name or value it does not allow; that header is left out and the
            // request still goes.
            try { headers.append(line.slice(0, colon), line.slice(colon + 1).trim()); } catch (e) {}
        }
    }
    const init = {method: UTF8ToString(method), headers: headers, signal: controller.signal, cache: "no-store",
                  credentials: "same-origin", redirect: "follow"};
    if (body) init.body = HEAPU8.slice(body, body + bodyLength);
    let request;
    try {
        request = fetch(UTF8ToString(url), init);
    } catch (e) {
        // An exception thrown here never reaches the catch at the end of the promise chain, so the
        // failure is settled by hand.
        settle(1, 0, null);
        return;
    }
    request.then(async (reply) => {
        clearTimeout(connectTimer);
        const declared = Number(reply.headers.get("Content-Length"));
        if (declared > maxBytes) return giveUp(4);
        const parts = [];
        let total = 0;
        if (reply.body && reply.body.getReader) {
            const reader = reply.body.getReader();
            for (;;) {
                const chunk = await reader.read();
                if (chunk.done) break;
                // Counted as it arrives, since the declared length may be absent (it then reads as
                // 0) or describe a compressed body. With a cap of 1048576, two chunks of 600000
                // stop at 1200000. giveUp() settles before it aborts, so the rejection that an
                // abort causes cannot replace code 2, 3 or 4 with 1.
                total += chunk.value.length;
                if (total > maxBytes) return giveUp(4);
                parts.push(chunk.value);
            }
        } else {
            const whole = new Uint8Array(await reply.arrayBuffer());
            if (whole.length > maxBytes) return giveUp(4);
            parts.push(whole);
            total = whole.length;
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const part of parts) { bytes.set(part, at); at += part.length; }
        settle(0, reply.status, bytes);
    }).catch(() => settle(1, 0, null));
});

// The stored function marks the transfer settled and clears its timers before aborting, so no
// outcome is reported afterwards. A transfer that has already settled has no entry, and the call
// does nothing.
EM_JS(void, spectraFetchAbort, (int id), {
    const abort = Module.spectraFetches && Module.spectraFetches.get(id);
    if (abort) { Module.spectraFetches.delete(id); abort(); }
});
// clang-format on

namespace spectra::engine {

// A request moves from running to ready once pump() finds its outcome in the inbox; one that fails
// at its start goes through failedAtStart instead.
struct HttpClient::Impl : HttpCompletions {
    struct Running {
        RequestId id = 0;
        Completion done;
    };
    // An entry stays after the browser has settled it, until pump() collects the outcome.
    std::map<int, Running> running;  // by the page's transfer number
    Inbox inbox;                     // filled by spectraFetchSettled
};

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

// The registry entries must go before the inbox does, or a late answer would be written through a
// dangling pointer.
HttpClient::~HttpClient() {
    for (const auto& [transfer, running] : impl_->running) {
        registry().inboxes.erase(transfer);
        spectraFetchAbort(transfer);
    }
}

bool HttpClient::resolvesNamesAsynchronously() {
    return true;  // the browser never blocks the page on a lookup
}

Subscription HttpClient::get(std::string url, HttpHeaders headers, Completion done) {
    return start("GET", std::move(url), std::move(headers), {}, std::move(done));
}

Subscription HttpClient::post(std::string url, HttpHeaders headers, std::string body, Completion done) {
    return start("POST", std::move(url), std::move(headers), std::move(body), std::move(done));
}

Subscription HttpClient::start(const char* method, std::string url, HttpHeaders headers, std::string body,
                               Completion done) {
    const RequestId id = nextId_++;
    // Made before the address check, so a request that fails at its start can be cancelled as
    // well.
    Subscription owned(life_, id, [this](RequestId request) { cancel(request); });
    if (!isWebAddress(url)) {
        impl_->failAtStart(id, std::move(done));
        return owned;
    }
    std::string lines;
    for (const auto& [name, value] : headers) lines += name + ": " + value + "\n";
    const int transfer = registry().nextId++;
    // The inbox and the running entry must both exist before the script starts: a fetch that
    // throws settles inside that call, and without an inbox its outcome would be dropped and the
    // request stay pending for ever.
    registry().inboxes[transfer] = &impl_->inbox;
    impl_->running[transfer] = Impl::Running{id, std::move(done)};
    // A GET passes no body pointer, because fetch() refuses a GET with a body. For a POST the
    // script copies the bytes before it returns, so the body may end with this function.
    const bool isPost = std::string_view(method) == "POST";
    spectraFetchStart(transfer, method, url.c_str(), lines.c_str(), isPost ? body.data() : nullptr,
                      static_cast<int>(body.size()), static_cast<int>(options_.connectTimeout.count()),
                      static_cast<int>(options_.totalTimeout.count()), static_cast<double>(options_.maxReplyBytes));
    return owned;
}

void HttpClient::cancel(RequestId id) {
    Impl& m = *impl_;
    // The map is keyed by transfer number, not request id, hence the search.
    for (auto found = m.running.begin(); found != m.running.end(); ++found) {
        if (found->second.id != id) continue;
        registry().inboxes.erase(found->first);
        spectraFetchAbort(found->first);
        m.running.erase(found);
        return;
    }
    m.drop(id);
}

void HttpClient::pump() {
    Impl& m = *impl_;
    if (!m.beginPump()) return;
    m.takeFailedAtStart();
    while (!m.inbox.empty()) {
        Settled settled = std::move(m.inbox.front());
        m.inbox.pop_front();
        const auto found = m.running.find(settled.transfer);
        // The request was cancelled after its outcome had been filed; cancel() leaves the inbox
        // alone, so the leftover is skipped here.
        if (found == m.running.end()) continue;
        const RequestId id = found->second.id;
        Completion done = std::move(found->second.done);
        m.running.erase(found);
        HttpResponse response;
        response.status = settled.status;
        response.body = std::move(settled.body);
        const int failure = settled.failure;
        response.isError = failure != FETCH_OK;
        if (failure == FETCH_NETWORK) response.errorMessage = "could not reach the server";
        if (failure == FETCH_CONNECT_TIMEOUT)
            response.errorMessage = "no answer within " + std::to_string(options_.connectTimeout.count()) + " ms";
        if (failure == FETCH_TOTAL_TIMEOUT)
            response.errorMessage = "not complete within " + std::to_string(options_.totalTimeout.count()) + " ms";
        if (failure == FETCH_TOO_LARGE)
            response.errorMessage = "reply larger than " + std::to_string(options_.maxReplyBytes) + " bytes";
        // Only queued here: no completion runs while the inbox and the running map are being
        // worked through.
        m.ready.push_back({id, std::move(done), std::move(response)});
    }
    // A request that a completion starts is left for a later pump, even if it fails at once,
    // because the failed ones were already collected above.
    m.endPump();
}

void HttpClient::wait(std::chrono::milliseconds) {
    // The page cannot sleep: answers arrive between frames.
}

std::size_t HttpClient::pending() const {
    // Includes transfers that have settled but were not yet pumped, but not completions already
    // moved to ready.
    return impl_->running.size() + impl_->failedAtStart.size();
}

}  // namespace spectra::engine
