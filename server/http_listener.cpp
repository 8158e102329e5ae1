// The only translation unit that sees Beast and Asio: they take long to compile.
#include "server/http_listener.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace spectra::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t READ_CHUNK = 4096;
// What a closing connection still reads of a body it refused, so that the client sees the reply
// rather than a reset.
constexpr std::size_t LINGER_BYTES = 256 * 1024;

// Converts between the two string_view types without copying, so the result is valid only while
// the parser or message that owns the text lives.
std::string_view sv(beast::string_view s) { return {s.data(), s.size()}; }

// Compares ASCII text without regard to case: setting bit 0x20 turns 'A' (0x41) into 'a' (0x61)
// and leaves 'a' as it is. The sizes are compared first, so the loop can index both views with one
// counter.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    }
    return true;
}

// What the raw head shows before any parser smooths it over: a NUL, a folded line (obs-fold),
// a line too long, too many lines. 0 when it may go on to the parser.
int screenRawHead(std::string_view head, const HttpLimits& limits) {
    if (head.find('\0') != std::string_view::npos) return 400;
    std::size_t lines = 0, start = 0;
    while (start < head.size()) {
        const std::size_t end = head.find("\r\n", start);
        if (end == std::string_view::npos || end == start) break;
        // The first line is the request line, so its excess is a URI too long (414); an overlong
        // header line is 431. The length leaves out the CRLF.
        if (end - start > limits.maxLine) return lines == 0 ? 414 : 431;
        if (lines > 0 && (head[start] == ' ' || head[start] == '\t')) return 400;
        ++lines;
        start = end + 2;
    }
    if (lines == 0) return 400;
    // The request line is counted too, hence the minus one. "GET / HTTP/1.1", "Host: a" and the
    // blank line give lines == 2, which is one header; with the default limit of 64, the 65th
    // header is refused.
    return lines - 1 > limits.maxHeaders ? 431 : 0;
}

}  // namespace

// The state shared by the connections: the event loop (io) does the network work, while two groups
// of threads run the handlers. Member order matters, since members are destroyed in reverse: the
// timers and the acceptor go before io, and io goes before the session list that its queued
// sessions still use.
struct HttpListener::Impl {
    HttpService service;
    HttpLimits limits;
    // Every live connection, so that a stop can close the idle ones. Declared before the event
    // loop: sessions still queued in it leave this list as it is destroyed.
    std::mutex sessionsMutex;
    // Each callback holds only a weak pointer to its session, so being listed here does not keep a
    // connection alive.
    std::unordered_map<std::uintptr_t, std::function<void()>> closeIdle;
    std::uintptr_t nextSession = 0;
    bool tearingDown = false;
    asio::io_context io;
    asio::thread_pool workers;       // quick handlers: cached lists, pages, health
    asio::io_context heavyIo;        // heavy handlers, on threads of their own
    // Keeps heavyIo.run() from returning while its queue is empty; the destructor releases it to
    // let the heavy threads end.
    asio::executor_work_guard<asio::io_context::executor_type> heavyWork = asio::make_work_guard(heavyIo);
    std::vector<std::thread> heavyThreads;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    asio::steady_timer drainTimer{io};
    // Set by useTls(). Its presence decides for each accepted socket whether it becomes a TLS or a
    // plain session, so it has to be filled before run().
    std::optional<asio::ssl::context> ssl;
    std::atomic<bool> stopping{false};
    std::once_flag stopOnce;

    // The quick pool has one thread per core, kept within 2 to 16; a hardware_concurrency() of 0
    // (unknown) therefore gives 2. At least one heavy thread is started even when threads is 0 or
    // negative, or heavy requests would queue for good.
    Impl(HttpService s, HttpLimits l, int threads)
        : service(std::move(s)),
          limits(l),
          workers(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 16)) {
        for (int i = 0; i < std::max(1, threads); ++i) {
            heavyThreads.emplace_back([this] {
                // Checking games is what a busy server spends its cores on; answering a list
                // from the cache must not wait behind it.
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
                heavyIo.run();
            });
        }
    }

    // Ids start at 1, so a session whose id is still 0 was not enrolled and leave() finds nothing
    // to erase for it.
    std::uintptr_t enroll(std::function<void()> close) {
        std::lock_guard lock(sessionsMutex);
        closeIdle.emplace(++nextSession, std::move(close));
        return nextSession;
    }
    void leave(std::uintptr_t id) {
        std::lock_guard lock(sessionsMutex);
        closeIdle.erase(id);
        // The last session to go during a stop cancels the drain timer, so that io runs out of
        // work and run() returns without waiting the full drain time. The cancel is posted because
        // a session may be released on a worker thread. While tearing down, the timer is already
        // gone and must not be touched.
        if (closeIdle.empty() && stopping && !tearingDown) asio::post(io, [this] { drainTimer.cancel(); });
    }

    void accept();
    void beginStop();
};

namespace {

// One client connection, from handshake to close. The path of a request is nextRequest, readHead,
// lookForHead, readBody if a body is due, afterBody, send, and then nextRequest again or
// closeGently. Each pending operation holds a shared_ptr to the session, so it lives exactly as
// long as something is outstanding; a path that starts no new operation ends the connection. One
// operation runs at a time, which is why the buffer, parser and request need no lock.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
  public:
    template <class... Args>
    Session(HttpListener::Impl& impl, std::string remote, Args&&... args)
        : impl_(impl), stream_(std::forward<Args>(args)...), remote_(std::move(remote)),
          buffer_(impl.limits.maxHeaderBytes) {}

    ~Session() { impl_.leave(id_); }

    void start() {
        std::weak_ptr<Session> weak = this->shared_from_this();
        id_ = impl_.enroll([weak] {
            if (auto self = weak.lock()) asio::post(self->executor(), [self] { self->closeIfIdle(); });
        });
        // The check has to follow enroll(). A stop sets the flag first and collects the enrolled
        // sessions later, so a session either sees the flag here or is in the list that the stop
        // closes; checking before enrolling would leave a gap between the two.
        if (impl_.stopping) return;  // the stop came first: the session simply ends
        if constexpr (isTls) {
            lowest().expires_after(impl_.limits.io);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->nextRequest();
                                    });
        } else {
            nextRequest();
        }
    }

  private:
    static constexpr bool isTls = !std::is_same_v<Stream, beast::tcp_stream>;

    // The TCP stream under any TLS layer: deadlines and the socket belong to it for both kinds of
    // session.
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
    auto executor() { return lowest().get_executor(); }

    // Runs on the session's executor, posted there by a stop. A connection whose head is not
    // complete yet still counts as idle. Closing the socket makes the pending read fail, and its
    // handler then finishes the session.
    void closeIfIdle() {
        if (!inRequest_) lowest().socket().close();
    }

    void nextRequest() {
        inRequest_ = false;
        if (impl_.stopping) return finish();
        // A Beast parser handles a single message, so each request on a kept-alive connection gets
        // a new one, and the limits have to be set again.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(impl_.limits.maxHeaderBytes));
        parser_->body_limit(impl_.limits.maxBody);
        request_ = HttpRequest{};
        request_.remoteAddress = remote_;
        searched_ = 0;
        headStarted_ = false;
        dropLeadingBlankLines();
        // A client that pipelines may have sent the next request along with the last one. Those
        // bytes are already in the buffer, so they are examined before any read; reading first
        // could wait for data that never comes.
        if (buffer_.size() > 0) {
            headStarted_ = true;
            lowest().expires_after(impl_.limits.head);
            return lookForHead();
        }
        lowest().expires_after(impl_.limits.idle);
        readHead();
    }

    // Skips stray line ends in front of a request line. Once a head has begun, the buffer starts
    // with another character and this does nothing, so it can be called after each read.
    void dropLeadingBlankLines() {
        const auto data = bufferText();
        std::size_t n = 0;
        while (n < data.size() && (data[n] == '\r' || data[n] == '\n')) ++n;
        buffer_.consume(n);
    }

    std::string_view bufferText() {
        const auto d = buffer_.data();
        return {static_cast<const char*>(d.data()), d.size()};
    }

    void readHead() {
        // The buffer is capped at maxHeaderBytes, so no room left means that a head of that size
        // still has no end: 32768 bytes with the defaults.
        const std::size_t room = buffer_.max_size() - buffer_.size();
        if (room == 0) return refuse(431);
        stream_.async_read_some(buffer_.prepare(std::min(room, READ_CHUNK)),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (ec) return self->finish();
                                    self->buffer_.commit(n);
                                    self->dropLeadingBlankLines();
                                    // The deadline is set once, at the first byte, and not renewed
                                    // by later reads. A client that sends one byte at a time still
                                    // has only limits.head for the whole head.
                                    if (!self->headStarted_ && self->buffer_.size() > 0) {
                                        self->headStarted_ = true;
                                        self->lowest().expires_after(self->impl_.limits.head);
                                    }
                                    self->lookForHead();
                                });
    }

    void lookForHead() {
        const std::string_view data = bufferText();
        // The blank line may straddle two reads, with up to three of its four bytes already
        // searched. After 100 searched bytes the next search starts at 97, which finds such an end
        // without scanning the whole head again.
        const std::size_t from = searched_ > 3 ? searched_ - 3 : 0;
        const std::size_t end = data.find("\r\n\r\n", from);
        if (end == std::string_view::npos) {
            searched_ = data.size();
            // A line already longer than any line may be is refused before the rest arrives.
            const std::size_t firstLine = data.find("\r\n");
            if (firstLine == std::string_view::npos && data.size() > impl_.limits.maxLine) return refuse(414);
            return readHead();
        }
        const std::size_t headSize = end + 4;
        if (const int status = screenRawHead(data.substr(0, headSize), impl_.limits)) return refuse(status);
        beast::error_code ec;
        // Only the head is handed to the parser; body bytes that came with it stay in the buffer
        // for async_read, as does a following request. A Content-Length over the body limit is
        // already reported here, so 413 goes out before any of the body is read.
        const std::size_t used = parser_->put(asio::buffer(data.data(), headSize), ec);
        if (ec == http::error::body_limit) return refuse(413);
        if (ec || !parser_->is_header_done()) return refuse(400);
        buffer_.consume(used);
        if (!takeHead()) return;
        // From here on a stop lets the request complete instead of closing the connection.
        inRequest_ = true;
        if (auto refusal = impl_.service.screen(request_)) {
            // An unread body would be taken for the next request on this connection, so a refusal
            // closes it unless the message is already complete.
            refusal->close = refusal->close || !parser_->is_done();
            return respond(std::move(*refusal));
        }
        if (parser_->is_done()) return afterBody();
        const auto& h = parser_->get();
        const auto expect = sv(h[http::field::expect]);
        // Such a client holds its body back until it is told to go on. The interim reply comes
        // after screen(), so a request that is refused never sends its body.
        if (sameText(expect, "100-continue")) {
            lowest().expires_after(impl_.limits.io);
            static const std::string continueLine = "HTTP/1.1 100 Continue\r\n\r\n";
            return asio::async_write(stream_, asio::buffer(continueLine),
                                     [self = this->shared_from_this()](beast::error_code e, std::size_t) {
                                         if (e) return self->finish();
                                         self->readBody();
                                     });
        }
        readBody();
    }

    // The head as the routes see it; false when it is refused.
    bool takeHead() {
        const auto& h = parser_->get();
        int hosts = 0;
        for (const auto& field : h) {
            // Names are stored in lower case, which HttpRequest::header() relies on for its exact
            // comparison.
            std::string name(sv(field.name_string()));
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            if (name == "host") ++hosts;
            request_.headers.emplace_back(std::move(name), std::string(sv(field.value())));
        }
        request_.method = std::string(sv(h.method_string()));
        // Two Host headers leave it open which host is meant, and versions below 1.0 are not
        // served. A request with no Host at all passes this check.
        if (hosts > 1 || h.version() < 10) {
            refuse(400);
            return false;
        }
        const std::string_view target = sv(h.target());
        const std::size_t q = target.find('?');
        // The target is split at '?' before decoding, so an encoded %3F stays part of the path. In
        // a path '+' is a plain character; in the query below it means a space.
        const auto path = percentDecode(target.substr(0, q), false);
        if (!path || path->empty() || (*path)[0] != '/') {
            refuse(400);
            return false;
        }
        request_.path = *path;
        if (q != std::string_view::npos) {
            std::string_view rest = target.substr(q + 1);
            while (!rest.empty()) {
                const std::size_t amp = rest.find('&');
                const std::string_view pair = rest.substr(0, amp);
                const std::size_t eq = pair.find('=');
                const auto key = percentDecode(pair.substr(0, eq), true);
                const auto value =
                    percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
                // A pair that does not decode, or has an empty key, is dropped without refusing
                // the request: "a=1&b&c=%zz" yields a = "1" and b = "", and nothing for c.
                if (key && value && !key->empty()) request_.query.emplace(*key, *value);
                if (amp == std::string_view::npos) break;
                rest.remove_prefix(amp + 1);
            }
        }
        keepAlive_ = h.keep_alive();
        head_ = h.method() == http::verb::head;
        return true;
    }

    void readBody() {
        // One deadline covers the whole body, twice limits.io (10 s by default), however many
        // reads it takes.
        lowest().expires_after(impl_.limits.io * 2);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec == http::error::body_limit) return self->refuse(413);
                             // With these errors the client is gone, too slow, or closed by us, so
                             // no reply is tried. Other errors mean a malformed body and are
                             // answered with 400.
                             if (ec == beast::error::timeout || ec == asio::error::eof ||
                                 ec == asio::error::connection_reset || ec == asio::error::operation_aborted)
                                 return self->finish();
                             if (ec) return self->refuse(400);
                             self->afterBody();
                         });
    }

    void afterBody() {
        request_.body = std::move(parser_->get().body());
        // This call runs on the event loop, so it must not block: it would hold up other
        // connections too. An empty result passes the request on to a worker.
        if (impl_.service.inHand) {
            if (auto response = impl_.service.inHand(request_)) return send(std::move(*response));
        }
        // The handler may block on the database: it runs on a worker, never on the event loop.
        auto work = [self = this->shared_from_this()] {
            HttpResponse response = self->impl_.service.handle(self->request_);
            asio::post(self->executor(), [self, response = std::move(response)]() mutable {
                self->send(std::move(response));
            });
        };
        // Without a heavy callback all requests go to the quick workers.
        if (impl_.service.heavy && impl_.service.heavy(request_))
            asio::post(impl_.heavyIo, std::move(work));
        else
            asio::post(impl_.workers, std::move(work));
    }

    // Answers with a status chosen by the listener and closes afterwards: after a bad or
    // unfinished request there is no telling where the next one would start.
    void refuse(int status) {
        inRequest_ = true;
        HttpResponse response = impl_.service.refuse(status);
        response.close = true;
        respond(response);
    }

    void respond(HttpResponse response) {
        inRequest_ = true;
        send(std::move(response));
    }

    void send(HttpResponse response) {
        if (impl_.service.log) impl_.service.log(request_, response);
        // A stop in progress also ends kept-alive connections here, after the current response.
        closeAfter_ = response.close || !keepAlive_ || impl_.stopping;
        reply_.emplace();
        reply_->version(11);
        reply_->result(static_cast<unsigned>(response.status));
        const std::string_view reason = statusText(response.status);
        reply_->reason(beast::string_view(reason.data(), reason.size()));
        if (!response.contentType.empty()) reply_->set(http::field::content_type, response.contentType);
        // insert() keeps several headers of the same name, where set() would replace the earlier
        // one.
        for (auto& [name, value] : response.headers) reply_->insert(name, value);
        if (closeAfter_) reply_->set(http::field::connection, "close");
        // The length is taken before the body is moved. A HEAD reply thus announces the size that
        // GET would send, while its own body stays empty.
        reply_->content_length(response.body.size());
        if (!head_) reply_->body() = std::move(response.body);
        serializer_.emplace(*reply_);
        // A large file takes a phone on a slow line a while (the game's data at 1.6 Mbit/s, over
        // 20 s): the deadline grows with the body, at the slowest line a player is given.
        constexpr std::size_t SLOWEST_BYTES_PER_SECOND = 16 * 1024;
        // The division gives whole seconds: a body of 1 MiB adds 1048576 / 16384 = 64 s to the 5 s
        // of the default limits.io. A HEAD reply has an empty body and gets no extra time.
        lowest().expires_after(impl_.limits.io +
                               std::chrono::seconds(reply_->body().size() / SLOWEST_BYTES_PER_SECOND));
        auto done = [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            // The serializer refers to the reply, so it is dropped first. Both are members because
            // they must outlive the asynchronous write.
            self->serializer_.reset();
            self->reply_.reset();
            if (ec) return self->finish();
            if (self->closeAfter_) return self->closeGently();
            self->nextRequest();
        };
        if (head_)
            http::async_write_header(stream_, *serializer_, std::move(done));
        else
            http::async_write(stream_, *serializer_, std::move(done));
    }

    // The reply is out; what the client still sends is read and dropped for a moment, so that
    // closing does not reset the connection before it read the reply.
    void closeGently() {
        inRequest_ = false;
        if constexpr (isTls) {
            lowest().expires_after(impl_.limits.io);
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->finish(); });
        } else {
            beast::error_code ec;
            // Closes only the sending half: the client sees the end of the reply, while its
            // remaining bytes can still be received.
            lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            // Set once for the whole linger, so that the loop ends after 2 s, or sooner once
            // LINGER_BYTES is passed or the client closes.
            lowest().expires_after(std::chrono::seconds(2));
            linger();
        }
    }

    void linger() {
        buffer_.consume(buffer_.size());
        stream_.async_read_some(buffer_.prepare(READ_CHUNK),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->lingered_ += n;
                                    if (ec || self->lingered_ > LINGER_BYTES) return self->finish();
                                    self->linger();
                                });
    }

    // Closing with an error code does not throw, so a socket that is already closed is no problem.
    // The session itself is destroyed when the last handler that holds it returns, and its
    // destructor then leaves the list.
    void finish() {
        inRequest_ = false;
        beast::error_code ec;
        lowest().socket().close(ec);
    }

    HttpListener::Impl& impl_;
    Stream stream_;
    std::string remote_;
    // Carries bytes over from one step to the next: the rest of a head, the start of a body, or a
    // pipelined request. It must not be cleared between requests.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    HttpRequest request_;
    std::optional<http::response<http::string_body>> reply_;
    std::optional<http::response_serializer<http::string_body>> serializer_;
    std::uintptr_t id_ = 0;
    // How much of the buffer was already searched for the end of the head; reset for each request.
    std::size_t searched_ = 0;
    std::size_t lingered_ = 0;
    bool headStarted_ = false;
    bool keepAlive_ = true;
    bool head_ = false;
    bool closeAfter_ = false;
    // Only touched on the session's strand, but read by the stop through closeIfIdle on it too.
    bool inRequest_ = false;
};

}  // namespace

void HttpListener::Impl::accept() {
    // Each socket gets its own strand, which keeps the handlers of one connection from running at
    // the same time although several threads run io.
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (stopping || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: wait a little rather than spin.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // The peer may have gone already, in which case there is no address and "-" stands in for
        // it.
        const auto peer = socket.remote_endpoint(ignored);
        std::string remote = ignored ? std::string("-") : peer.address().to_string();
        if (ssl) {
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(remote), std::move(socket),
                                                                            *ssl)
                ->start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(*this, std::move(remote), std::move(socket))->start();
        }
        accept();
    });
}

void HttpListener::Impl::beginStop() {
    // Only the first call has an effect, so a repeated stop does not restart the drain time. The
    // rest is posted to io; when stop() comes before run(), it waits in the queue until run()
    // starts.
    std::call_once(stopOnce, [this] {
        stopping = true;
        asio::post(io, [this] {
            beast::error_code ec;
            acceptor.close(ec);
            acceptRetry.cancel();
            // The callbacks are copied and called without the lock. One of them may briefly hold
            // the last reference to its session, whose destructor calls leave() and takes the same
            // mutex; calling it under the lock would deadlock.
            std::vector<std::function<void()>> closers;
            {
                std::lock_guard lock(sessionsMutex);
                for (auto& [id, close] : closeIdle) closers.push_back(close);
            }
            for (auto& close : closers) close();
            // What is still running after the drain time is cut off.
            drainTimer.expires_after(limits.drain);
            drainTimer.async_wait([this](beast::error_code e) {
                // Stopping io abandons what is still pending and makes run() return. A cancelled
                // wait arrives with an error and leaves io to run out of work by itself.
                if (!e) io.stop();
            });
            // The last session may have left before the timer was armed, so that its cancel had
            // nothing to cancel. Checking again here spares an idle server the full drain time.
            std::lock_guard lock(sessionsMutex);
            if (closeIdle.empty()) drainTimer.cancel();
        });
    });
}

HttpListener::HttpListener(HttpService service, HttpLimits limits, int workers)
    : impl_(std::make_unique<Impl>(std::move(service), limits, workers)) {}

// run() must have returned before this. The workers are joined first, since their handlers use
// sessions and the service; results they still post stay queued in io. With tearingDown set, the
// sessions destroyed along with that queue leave the list without posting to io again.
HttpListener::~HttpListener() {
    impl_->workers.join();
    impl_->heavyWork.reset();
    for (auto& t : impl_->heavyThreads) t.join();
    std::lock_guard lock(impl_->sessionsMutex);
    impl_->tearingDown = true;
}

// The context is built locally and moved into place only when every step succeeded, so after a
// failure tls() stays false. Asio reports unreadable files by throwing, the OpenSSL calls by their
// return value; both end up as false with a reason.
bool HttpListener::useTls(const std::filesystem::path& cert, const std::filesystem::path& key, std::string& reason) {
    try {
        asio::ssl::context ctx(asio::ssl::context::tls_server);
        ctx.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                        asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_2_VERSION);
        // TLS 1.2 suites with an ephemeral key exchange only; TLS 1.3 has no other kind.
        if (SSL_CTX_set_cipher_list(ctx.native_handle(), "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL:!SHA1") != 1) {
            reason = "no TLS cipher suite is available";
            return false;
        }
        SSL_CTX_set_options(ctx.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
        ctx.use_certificate_chain_file(cert.string());
        ctx.use_private_key_file(key.string(), asio::ssl::context::pem);
        if (SSL_CTX_check_private_key(ctx.native_handle()) != 1) {
            reason = "the TLS key does not match the certificate";
            return false;
        }
        impl_->ssl.emplace(std::move(ctx));
        return true;
    } catch (const std::exception&) {
        reason = "cannot load the TLS certificate or key";
        return false;
    }
}

bool HttpListener::tls() const { return impl_->ssl.has_value(); }

int HttpListener::bind(const std::string& host, int port, std::string& reason) {
    beast::error_code ec;
    tcp::resolver resolver(impl_->io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) {
        reason = "cannot resolve " + host;
        return -1;
    }
    // Only the first address found is bound, even when the host name resolves to several.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    auto& a = impl_->acceptor;
    a.open(endpoint.protocol(), ec);
    // SO_REUSEADDR lets a restart bind past connections in TIME_WAIT; it never lets two servers
    // listen on one port (SO_REUSEPORT would, and is not set).
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        // The message is read before close(), which overwrites ec.
        reason = ec.message();
        a.close(ec);
        return -1;
    }
    // Asking the socket, not the argument, gives the real port when port 0 let the system choose.
    return a.local_endpoint().port();
}

void HttpListener::run() {
    if (!impl_->stopping) impl_->accept();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One loop thread per four cores, from 1 to 4: 2 cores give 1, 8 give 2, 16 or more give 4.
    // The calling thread is one of them, so the loop below starts at 1.
    const unsigned loops = std::clamp(cores / 4, 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < loops; ++i) threads.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : threads) t.join();
}

void HttpListener::stop() { impl_->beginStop(); }

}  // namespace spectra::server
