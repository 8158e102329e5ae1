// libcurl multi transfers driven from the event thread; no callbacks ever arrive from another thread.
// libcurl (with TLS and what it pulls in) is opened when the first transfer starts, not at launch:
// requests made before that wait in a queue, and the game starts none before its first frame.
#include "engine/net/http_client.h"

// The functions are called through pointers, which the header's checking macros would get in the way of.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/lazy_library.h"
#include "engine/net/http_completions.h"

namespace spectra::engine {

namespace {

// Takes each request from a queue through a running libcurl transfer to a finished response. get
// and post only queue it and hand back a Subscription that can cancel it; pump or wait then starts
// whatever is queued, and pump alone moves the transfers on and turns finished ones into
// responses. The libcurl functions come from one table filled once per process, while each client
// has a multi handle of its own. libcurl keeps raw pointers into a running transfer, so a transfer
// must leave the multi handle before it is destroyed.
#define SPECTRA_CURL_FUNCTIONS(X)                                                                      \
    X(curl_global_init) X(curl_version_info) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) \
    X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)              \
    X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle) X(curl_multi_remove_handle)       \
    X(curl_multi_perform) X(curl_multi_info_read) X(curl_multi_poll)

struct Curl {
// Each member has the name and type of the global function, so a new function only has to join the
// list above to be declared and filled in.
#define SPECTRA_CURL_POINTER(f) decltype(&::f) f = nullptr;
    SPECTRA_CURL_FUNCTIONS(SPECTRA_CURL_POINTER)
#undef SPECTRA_CURL_POINTER
};

// Null, with the reason in why, when the library is not there: every request then fails at its start
// and the game plays offline.
const Curl* openCurl(std::string* why = nullptr) {
    // A failed attempt returns normally, which also uses up the once flag: the outcome of the
    // first call, good or bad, holds for the rest of the run.
    static std::once_flag once;
    static Curl lib;
    static bool ready = false;
    static std::string error;
    std::call_once(once, [] {
        // Filled on the side and copied to lib only after the global init succeeded, so a
        // half-filled table is never handed out.
        Curl found;
#if SPECTRA_LAZY_LIBRARIES
        static LazyLibrary library{"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};
        bool all = library.open();
// The && skips the remaining lookups after the first failure and keeps all false.
#define SPECTRA_CURL_BIND(f) all = all && library.bind(found.f, #f);
        SPECTRA_CURL_FUNCTIONS(SPECTRA_CURL_BIND)
#undef SPECTRA_CURL_BIND
        if (!all) {
            error = library.error();
            return;
        }
#else
#define SPECTRA_CURL_DIRECT(f) found.f = &::f;
        SPECTRA_CURL_FUNCTIONS(SPECTRA_CURL_DIRECT)
#undef SPECTRA_CURL_DIRECT
#endif
        if (found.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            error = "libcurl did not initialise";
            return;
        }
        lib = found;
        ready = true;
    });
    if (!ready && why != nullptr) *why = error;
    return ready ? &lib : nullptr;
}

// Collects the reply up to the cap; refusing a byte past it makes libcurl abort the transfer.
struct BodySink {
    std::string bytes;
    // Must be set before the transfer starts: at 0 any non-empty reply is refused.
    std::size_t limit = 0;
    bool overflowed = false;
};

// Returning fewer bytes than were offered is how a write callback tells libcurl to stop. With a
// limit of 10 and 8 bytes held, a piece of 2 still fits exactly, while a piece of 3 makes 11, sets
// overflowed and is dropped whole.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<BodySink*>(user);
    const size_t length = size * count;
    if (sink.bytes.size() + length > sink.limit) {
        sink.overflowed = true;
        return 0;
    }
    sink.bytes.append(data, length);
    return length;
}

long asCurlMillis(std::chrono::milliseconds ms) {
    return static_cast<long>(ms.count());
}

// Owns all that libcurl points at while one request runs: the header list, the body sent, the
// reply sink and the error buffer. It is neither copied nor moved, only its unique_ptr is, so
// those addresses hold.
struct Transfer {
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    BodySink reply;
    HttpClient::Completion done;
    // Starts empty, which lets finishTransfer tell whether libcurl wrote a message.
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // Only transfers that libcurl made exist, so it is open.
        const Curl& lib = *openCurl();
        // The handle goes before the header list it refers to. Freeing a null list does nothing,
        // so a request without headers needs no check.
        if (easy != nullptr) lib.curl_easy_cleanup(easy);
        lib.curl_slist_free_all(headers);
    }
};

// An HTTP error status such as 404 still arrives as CURLE_OK, so it comes back with its status and
// body and without isError. For a failed transfer the cap is tested first, because an aborted
// write would otherwise be reported as a plain write error.
HttpResponse finishTransfer(const Curl& lib, Transfer& transfer, CURLcode code, std::size_t maxReplyBytes) {
    HttpResponse response;
    if (code == CURLE_OK) {
        lib.curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.reply.bytes);
        return response;
    }
    response.isError = true;
    if (transfer.reply.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorMessage = "reply larger than " + std::to_string(maxReplyBytes) + " bytes";
    } else if (transfer.errorText[0] != '\0') {
        response.errorMessage = transfer.errorText;
    } else {
        response.errorMessage = lib.curl_easy_strerror(code);
    }
    // The status may be known even though the transfer failed, for instance 200 when the body ran
    // past the cap; it is 0 when no response came.
    lib.curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace

struct HttpClient::Impl : HttpCompletions {
    // A request made but not yet handed to libcurl.
    struct Queued {
        RequestId id = 0;
        bool post = false;
        std::string url;
        HttpHeaders headers;
        std::string body;
        Completion done;
    };
    const Curl* lib = nullptr;
    CURLM* multi = nullptr;
    // Also the mark that opening has failed: once it is non-empty, openOnce does not try again.
    std::string unavailable;  // why libcurl could not be opened
    std::deque<Queued> queued;
    // Keyed by the easy handle, since that is how libcurl names a finished transfer.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;

    // Opens libcurl the first time a transfer is due; false (the reason kept) when it cannot.
    bool openOnce() {
        if (multi != nullptr) return true;
        if (!unavailable.empty()) return false;
        lib = openCurl(&unavailable);
        if (lib != nullptr) multi = lib->curl_multi_init();
        // Covers a library that opened but gave no multi handle; the text must not be empty, or
        // each request would try again.
        if (multi == nullptr && unavailable.empty()) unavailable = "libcurl could not start";
        return multi != nullptr;
    }

    void begin(const HttpOptions& options, Queued request);
    void beginQueued(const HttpOptions& options) {
        while (!queued.empty()) {
            Queued request = std::move(queued.front());
            queued.pop_front();
            begin(options, std::move(request));
        }
    }
};

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    Impl& m = *impl_;
    // Handles leave the multi handle first, then are cleaned up by clear, and the multi handle
    // goes last. lib is null only if nothing ever ran, and then the loop has nothing to do.
    for (auto& [easy, transfer] : m.running) m.lib->curl_multi_remove_handle(m.multi, easy);
    m.running.clear();
    if (m.multi != nullptr) m.lib->curl_multi_cleanup(m.multi);
}

// Opens libcurl if need be. False also means the library is absent. Without asynchronous lookup,
// resolving a host name would block inside curl_multi_perform, and so in pump.
bool HttpClient::resolvesNamesAsynchronously() {
    const Curl* lib = openCurl();
    if (lib == nullptr) return false;
    const curl_version_info_data* info = lib->curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

Subscription HttpClient::get(std::string url, HttpHeaders headers, Completion done) {
    return start("GET", std::move(url), std::move(headers), {}, std::move(done));
}

Subscription HttpClient::post(std::string url, HttpHeaders headers, std::string body, Completion done) {
    return start("POST", std::move(url), std::move(headers), std::move(body), std::move(done));
}

// Nothing reaches libcurl here, so even a request that cannot start gets its Subscription first.
// Any method but "POST" is sent as a GET.
Subscription HttpClient::start(const char* method, std::string url, HttpHeaders headers, std::string body,
                               Completion done) {
    const RequestId id = nextId_++;
    Subscription owned(life_, id, [this](RequestId request) { cancel(request); });
    impl_->queued.push_back(
        {id, std::string_view(method) == "POST", std::move(url), std::move(headers), std::move(body), std::move(done)});
    return owned;
}

void HttpClient::Impl::begin(const HttpOptions& options, Queued request) {
    if (!openOnce()) {
        failAtStart(request.id, std::move(request.done), unavailable);
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = request.id;
    // From here on the completion belongs to the transfer, so the failure paths below must take it
    // from there and not from request.
    transfer->done = std::move(request.done);
    transfer->easy = lib->curl_easy_init();
    if (transfer->easy == nullptr) {
        failAtStart(request.id, std::move(transfer->done), {});
        return;
    }
    const auto set = lib->curl_easy_setopt;
    CURL* easy = transfer->easy;
    set(easy, CURLOPT_URL, request.url.c_str());
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    set(easy, CURLOPT_MAXREDIRS, 5L);
    set(easy, CURLOPT_NOSIGNAL, 1L);
    set(easy, CURLOPT_CONNECTTIMEOUT_MS, asCurlMillis(options.connectTimeout));
    set(easy, CURLOPT_TIMEOUT_MS, asCurlMillis(options.totalTimeout));
    set(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
    set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Clearing CAPATH as well keeps the default certificate directory from being consulted beside
    // the given file.
    if (!options.trustedCertificates.empty()) {
        set(easy, CURLOPT_CAINFO, options.trustedCertificates.c_str());
        set(easy, CURLOPT_CAPATH, nullptr);
    }
    set(easy, CURLOPT_USERAGENT, "SpectraTiles/" SPECTRA_VERSION);
    set(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // MAXFILESIZE above stops a reply that announces too great a length; this limit also catches
    // one that announces none.
    transfer->reply.limit = options.maxReplyBytes;
    set(easy, CURLOPT_WRITEFUNCTION, collectBody);
    set(easy, CURLOPT_WRITEDATA, &transfer->reply);

    const auto append = [&](const std::string& line) {
        // A failed append returns null and leaves the old list intact, so the old head is kept and
        // still freed with the transfer.
        if (curl_slist* grown = lib->curl_slist_append(transfer->headers, line.c_str())) transfer->headers = grown;
    };
    for (const auto& [name, value] : request.headers) append(name + ": " + value);
    if (request.post) {
        // libcurl does not copy POSTFIELDS, so the body has to live in the transfer until it ends.
        // The explicit size lets it contain zero bytes.
        transfer->requestBody = std::move(request.body);
        set(easy, CURLOPT_POST, 1L);
        set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        set(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
        // A small body goes straight out; waiting for "100 Continue" only adds a round trip.
        append("Expect:");
        // libcurl sends a request again, unasked, when a kept-alive connection turns out dead after
        // it went out; the server may have acted on the first copy, so a POST gets a connection of
        // its own that is never reused, and is sent exactly once.
        set(easy, CURLOPT_FRESH_CONNECT, 1L);
        set(easy, CURLOPT_FORBID_REUSE, 1L);
    } else {
        set(easy, CURLOPT_HTTPGET, 1L);
    }
    set(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (lib->curl_multi_add_handle(multi, easy) != CURLM_OK) {
        failAtStart(request.id, std::move(transfer->done), {});
        return;
    }
    // The map owns the transfer from here; easy was copied out earlier, so moving the pointer does
    // not disturb the key.
    running.emplace(easy, std::move(transfer));
}

// Looks where the request may be by stage: still queued, running, or already past both, which is
// left to drop. Each erase is followed by a return, as the loop's iterator is no longer valid.
void HttpClient::cancel(RequestId id) {
    Impl& m = *impl_;
    for (auto found = m.queued.begin(); found != m.queued.end(); ++found) {
        if (found->id != id) continue;
        m.queued.erase(found);
        return;
    }
    for (auto found = m.running.begin(); found != m.running.end(); ++found) {
        if (found->second->id != id) continue;
        m.lib->curl_multi_remove_handle(m.multi, found->first);
        m.running.erase(found);
        return;
    }
    m.drop(id);
}

// Queued requests start first, so one made since the last call gets its first step in this one.
// Finished transfers are gathered in ready, and endPump is called only after libcurl's message
// queue has been emptied.
void HttpClient::pump() {
    Impl& m = *impl_;
    if (!m.beginPump()) return;
    m.beginQueued(options_);
    m.takeFailedAtStart();
    if (m.multi != nullptr && !m.running.empty()) {
        int stillRunning = 0;
        m.lib->curl_multi_perform(m.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = m.lib->curl_multi_info_read(m.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = m.running.find(message->easy_handle);
            if (found == m.running.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            m.running.erase(found);
            // Read before the handle is removed: the message belongs to libcurl and does not
            // survive curl_multi_remove_handle.
            const CURLcode result = message->data.result;
            m.lib->curl_multi_remove_handle(m.multi, transfer->easy);
            // Needs the easy handle for the status, so it runs while the transfer is still alive.
            HttpResponse response = finishTransfer(*m.lib, *transfer, result, options_.maxReplyBytes);
            m.ready.push_back({transfer->id, std::move(transfer->done), std::move(response)});
        }
    }
    m.endPump();
}

// Starts queued requests first so that there is network activity to wait for. It returns at once
// when a start failure is waiting for pump or no multi handle exists. Polling only sleeps until
// something happens or the time is up; pump must follow to move the transfers on.
void HttpClient::wait(std::chrono::milliseconds atMost) {
    Impl& m = *impl_;
    m.beginQueued(options_);
    if (!m.failedAtStart.empty() || m.multi == nullptr) return;
    m.lib->curl_multi_poll(m.multi, nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

// Responses already placed in ready are not counted.
std::size_t HttpClient::pending() const {
    return impl_->queued.size() + impl_->running.size() + impl_->failedAtStart.size();
}

}  // namespace spectra::engine
