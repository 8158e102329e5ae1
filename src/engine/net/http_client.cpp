// libcurl multi transfers driven from the event thread; no callbacks ever arrive from another thread.
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace spectra::engine {

namespace {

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

struct Transfer {
    HttpClient::RequestId id = 0;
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
    if (transfer.reply.overflowed || code == CURLE_FILESIZE_EXCEEDED) {
        response.errorMessage = "reply larger than " + std::to_string(maxReplyBytes) + " bytes";
    } else if (transfer.errorText[0] != '\0') {
        response.errorMessage = transfer.errorText;
    } else {
        response.errorMessage = curl_easy_strerror(code);
    }
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

}  // namespace

struct HttpClient::Impl {
    struct Ready {
        RequestId id = 0;
        Completion done;
        HttpResponse response;
    };
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
    std::deque<Ready> failedAtStart;
    // The completions of one pump, run in order; a cancel meanwhile empties its entry.
    std::vector<Ready> ready;
    bool pumping = false;

    void failAtStart(RequestId id, Completion done) {
        HttpResponse failed;
        failed.isError = true;
        failed.errorMessage = "could not start the request";
        failedAtStart.push_back({id, std::move(done), std::move(failed)});
    }
};

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& [easy, transfer] : impl_->running) curl_multi_remove_handle(impl_->multi, easy);
    impl_->running.clear();
    if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

bool HttpClient::resolvesNamesAsynchronously() {
    initCurlOnce();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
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
    Subscription owned(life_, id, [this](RequestId request) { cancel(request); });
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->done = std::move(done);
    transfer->easy = curl_easy_init();
    if (impl_->multi == nullptr || transfer->easy == nullptr) {
        impl_->failAtStart(id, std::move(transfer->done));
        return owned;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, asCurlMillis(options_.connectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, asCurlMillis(options_.totalTimeout));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.trustedCertificates.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options_.trustedCertificates.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "SpectraTiles/" SPECTRA_VERSION);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    transfer->reply.limit = options_.maxReplyBytes;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->reply);

    for (const auto& [name, value] : headers) {
        const std::string line = name + ": " + value;
        if (curl_slist* grown = curl_slist_append(transfer->headers, line.c_str())) transfer->headers = grown;
    }
    if (std::string_view(method) == "POST") {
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
        impl_->failAtStart(id, std::move(transfer->done));
        return owned;
    }
    impl_->running.emplace(easy, std::move(transfer));
    return owned;
}

void HttpClient::cancel(RequestId id) {
    Impl& m = *impl_;
    for (auto found = m.running.begin(); found != m.running.end(); ++found) {
        if (found->second->id != id) continue;
        curl_multi_remove_handle(m.multi, found->first);
        m.running.erase(found);
        return;
    }
    for (auto found = m.failedAtStart.begin(); found != m.failedAtStart.end(); ++found) {
        if (found->id != id) continue;
        m.failedAtStart.erase(found);
        return;
    }
    for (auto& waiting : m.ready) {
        if (waiting.id == id) waiting.done = nullptr;
    }
}

void HttpClient::pump() {
    Impl& m = *impl_;
    // A completion that pumps again finds nothing to do: its own pump is still running.
    if (m.pumping) return;
    m.pumping = true;
    while (!m.failedAtStart.empty()) {
        m.ready.push_back(std::move(m.failedAtStart.front()));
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
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            m.running.erase(found);
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(m.multi, transfer->easy);
            HttpResponse response = finishTransfer(*transfer, result, options_.maxReplyBytes);
            m.ready.push_back({transfer->id, std::move(transfer->done), std::move(response)});
        }
    }
    // Completions run last, so one that starts a new request finds the client in order; one that
    // cancels a request finished in the same pump keeps its completion from running.
    for (std::size_t i = 0; i < m.ready.size(); ++i) {
        Completion done = std::move(m.ready[i].done);
        if (done) done(m.ready[i].response);
    }
    m.ready.clear();
    m.pumping = false;
}

void HttpClient::wait(std::chrono::milliseconds atMost) {
    if (!impl_->failedAtStart.empty() || impl_->multi == nullptr) return;
    curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

std::size_t HttpClient::pending() const {
    return impl_->running.size() + impl_->failedAtStart.size();
}

}  // namespace spectra::engine
