// libcurl multi transfers driven from the event thread; no callbacks ever arrive from another thread.
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace spectra::engine {

namespace {

// Runs HTTP requests on one libcurl multi handle without blocking the caller. start() fills a
// Transfer, hands its easy handle to the multi handle and stores it in running; a request that
// cannot start goes to failedAtStart instead. pump() advances the transfers, turns the finished
// ones into HttpResponses and only then calls the completions. Nothing progresses between calls to
// pump(), since wait() merely sleeps until there is activity. libcurl keeps raw pointers into each
// Transfer, so a Transfer must stay at one address until its handle has left the multi handle.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the reply up to the cap; refusing a byte past it makes libcurl abort the transfer.
struct BodySink {
    std::string bytes;
    std::size_t limit = 0;
    bool overflowed = false;
};

// libcurl's write callback, called once per received piece. A piece that would pass the limit is
// refused whole, and the 0 returned differs from its length, which libcurl reports as a write
// error; overflowed records the real cause for finishTransfer.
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

// Everything one request needs until it ends. libcurl holds the addresses of errorText, reply and
// the bytes of requestBody, so copying is ruled out and the object lives behind a unique_ptr,
// which can move without moving the Transfer.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;
    BodySink reply;
    HttpClient::Completion done;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        // The handle goes before the header list, because it still refers to the list.
        if (easy != nullptr) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

HttpResponse finishTransfer(Transfer& transfer, CURLcode code, std::size_t maxReplyBytes) {
    HttpResponse response;
    if (code == CURLE_OK) {
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.reply.bytes);
        return response;
    }
    response.isError = true;
    // Checked before errorText: a refused piece would otherwise show up as libcurl's general write
    // error. CURLE_FILESIZE_EXCEEDED is the other route, where the announced length is already
    // over the cap.
    if (transfer.reply.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorMessage = "reply larger than " + std::to_string(maxReplyBytes) + " bytes";
    } else if (transfer.errorText[0] != '\0') {
        response.errorMessage = transfer.errorText;
    } else {
        response.errorMessage = curl_easy_strerror(code);
    }
    // A transfer that broke off after the status line still reports its status; without any reply
    // this stays 0. isError keeps succeeded() false either way.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    // Keyed by the easy handle because that is what libcurl's finished messages carry.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    // Failures wait here for the next pump(), so that no completion runs inside get() or post().
    std::deque<std::pair<Completion, HttpResponse>> failedAtStart;

    void failAtStart(Completion done) {
        HttpResponse failed;
        failed.isError = true;
        failed.errorMessage = "could not start the request";
        failedAtStart.emplace_back(std::move(done), std::move(failed));
    }
};

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    // May be null on failure; start() then queues every request as failed, and pump() and wait()
    // check for it.
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Each handle must leave the multi handle before its Transfer cleans it up, and the multi
    // handle itself goes last.
    for (auto& [easy, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi, easy);
    impl_->running.clear();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

bool HttpClient::resolvesNamesAsynchronously() {
    initCurlOnce();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

HttpClient::RequestId HttpClient::get(std::string url, HttpHeaders headers, Completion done) {
    return start("GET", std::move(url), std::move(headers), {}, std::move(done));
}

HttpClient::RequestId HttpClient::post(std::string url, HttpHeaders headers, std::string body,
                                       Completion done) {
    return start("POST", std::move(url), std::move(headers), std::move(body), std::move(done));
}

HttpClient::RequestId HttpClient::start(const char* method, std::string url, HttpHeaders headers,
                                        std::string body, Completion done) {
    // The id is used up even when the request cannot start, so the caller gets a distinct one in
    // every case.
    const RequestId id = nextId_++;
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    transfer->easy = curl_easy_init();
    if (impl_->multi == nullptr || transfer->easy == nullptr) {
        impl_->failAtStart(std::move(transfer->done));
        return id;
    }
    CURL* easy = transfer->easy;
    // libcurl copies string options such as this one, so url may end with this call; the POST body
    // further down is not copied.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Both the first address and any redirect target are held to HTTP and HTTPS, so a server
    // cannot redirect to file: or another scheme.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, asCurlMillis(options_.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, asCurlMillis(options_.totalTimeout));
    // This stops a reply whose size is known in advance; collectBody enforces the same cap on one
    // that does not announce its length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options_.trustedCertificates.c_str());
        // Clears any built-in certificate directory as well, so that only the given file decides
        // what is trusted.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "SpectraTiles/" SPECTRA_VERSION);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    transfer->reply.limit = options_.maxReplyBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->reply);

    for (const auto& [name, value] : headers) {
        const std::string line = name + ": " + value;
        // On failure curl_slist_append returns null and leaves the old list intact, so the list is
        // replaced only on success.
        if (curl_slist* grown = curl_slist_append(transfer->headers, line.c_str())) transfer->headers = grown;
    }
    if (std::string_view(method) == "POST") {
        // Moved into the Transfer first, since CURLOPT_POSTFIELDS keeps only the pointer. The
        // explicit size lets the body contain zero bytes.
        transfer->requestBody = std::move(body);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
        // A small body goes straight out; waiting for "100 Continue" only adds a round trip.
        if (curl_slist* grown = curl_slist_append(transfer->headers, "Expect:")) transfer->headers = grown;
        // libcurl sends a request again, unasked, when a kept-alive connection turns out dead after
        // it went out; the server may have acted on the first copy, so a POST gets a connection of
        // its own that is never reused, and is sent exactly once.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        // The Transfer never reached running, so it is destroyed on return and frees its handle
        // and headers; only the completion lives on.
        impl_->failAtStart(std::move(transfer->done));
        return id;
    }
    impl_->running.emplace(easy, std::move(transfer));
    return id;
}

void HttpClient::pump() {
    std::vector<std::pair<Completion, HttpResponse>> finished;
    Impl& m = *impl_;
    while (!m.failedAtStart.empty()) {
        finished.push_back(std::move(m.failedAtStart.front()));
        m.failedAtStart.pop_front();
    }
    if (m.multi != nullptr && !m.running.empty()) {
        int stillRunning = 0;
        curl_multi_perform(m.multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = m.running.find(message->easy_handle);
            if (found == m.running.end()) continue;
            // Taken out of the map before the erase, which would otherwise destroy the Transfer
            // while its reply is still needed.
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            m.running.erase(found);
            // Copied now because the message is no longer valid once its handle is removed from
            // the multi handle.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(m.multi, transfer->easy);
            HttpResponse response = finishTransfer(*transfer, result, options_.maxReplyBytes);
            finished.emplace_back(std::move(transfer->done), std::move(response));
        }
    }
    // Completions run last, so one that starts a new request finds the client in order.
    for (auto& [done, response] : finished) {
        if (done) done(response);
    }
}

void HttpClient::wait(std::chrono::milliseconds atMost) {
    // A queued failure is already deliverable, so the caller should go straight on to pump().
    if (!impl_->failedAtStart.empty() || impl_->multi == nullptr) return;
    // Unlike curl_multi_wait, this sleeps for the given time even with no transfers, so an idle
    // loop does not spin.
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

std::size_t HttpClient::pending() const {
    // A request stops counting once pump() has collected it, just before its completion runs.
    return impl_->running.size() + impl_->failedAtStart.size();
}

}  // namespace spectra::engine
