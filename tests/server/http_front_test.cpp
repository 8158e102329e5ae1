// The HTTP front under clients that misbehave: stalled and idle connections, requests of every
// odd shape, a second server on the same port, TLS suites, and the stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <thread>

#include "support/raw_connection.h"
#include "support/self_signed.h"
#include "support/server_process.h"
#include "test_database.h"

namespace spectra::server::testing {
namespace {

namespace fs = std::filesystem;
using spectra::test::RawConnection;
using spectra::test::ServerProcess;

// Runs a real server process on a SQLite database and a small web folder, and talks to it over
// sockets as a client would. SetUp only prepares files, so a test can add its own files and
// options before it calls start(), and the port to connect to is known only after that. Requests
// go out either as raw bytes through ask() and RawConnection, where the exact shape matters, or
// through httplib. The server's log goes to a file in the same directory, which logLines() reads
// back to check what was recorded.
class HttpFrontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        web_ = database_.dir() / "web";
        fs::create_directories(web_);
        std::ofstream(web_ / "index.html") << "<!DOCTYPE html><title>game</title>";
        std::ofstream(web_ / "game.data") << file_;
        log_ = (database_.dir() / "server.log").string();
    }

    // The fixed options go in front of the test's own. ASSERT_TRUE needs a function that returns
    // void, which is why this returns nothing.
    void start(std::vector<std::string> extra = {}) {
        extra.insert(extra.begin(), {"--database", database_.url(), "--web", web_.string(), "--access-log"});
        ASSERT_TRUE(server_.start(extra, log_)) << server_.listenLine();
    }

    // Opens a new connection for each request, so one that the server closes after a bad request
    // cannot affect the next. The check is an EXPECT because an ASSERT cannot stand in a function
    // that returns a value.
    std::string ask(const std::string& request) {
        RawConnection c(server_.port());
        EXPECT_TRUE(c.open());
        c.send(request);
        return c.response();
    }

    std::vector<std::string> logLines() const {
        std::ifstream in(log_);
        std::vector<std::string> lines;
        for (std::string text; std::getline(in, text);) {
            // rfind with position 0 matches only at the start of the line. With the start-up line
            // left out, a test can compare the number of lines with the number of requests it
            // sent.
            if (text.rfind("spectra-server: version ", 0) != 0) lines.push_back(text);  // not the start-up line
        }
        return lines;
    }

    // Declared before server_ and so destroyed after it: the database and its directory outlast
    // the process object that uses them.
    TestDatabase database_{Dialect::SQLite};
    fs::path web_;
    std::string log_;
    // 36 different characters, so the last offset is 35 and any slice shows where it was cut from.
    const std::string file_ = "0123456789abcdefghijklmnopqrstuvwxyz";
    ServerProcess server_;
};

TEST_F(HttpFrontTest, StalledAndIdleConnectionsHoldUpNoOtherRequest) {
    // Two request threads, and many times that many clients that never finish a request.
    start({"--threads", "2"});
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // Three kinds in turn, 50 of each: an unfinished head, a connection that was answered and then
    // kept open, and one that never sends a byte.
    for (int i = 0; i < 150; ++i) {
        auto c = std::make_unique<RawConnection>(server_.port());
        ASSERT_TRUE(c->open());
        if (i % 3 == 0) c->send("GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: ");  // a head that trickles
        if (i % 3 == 1) {
            // A kept-alive connection that had its answer and is now silent.
            c->send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
            ASSERT_EQ(RawConnection::statusOf(c->response()), 200);
        }
        // Kept in the vector so that the sockets stay open until the test ends; otherwise each
        // would close at the end of its turn and stall nothing.
        stalled.push_back(std::move(c));
    }
    // A new client for each path, so each request also needs a new connection accepted while the
    // 150 others are open.
    for (const char* path : {"/healthz", "/services/leaderboard/gettop100?applicationid=1&category=Daily"}) {
        httplib::Client client("127.0.0.1", server_.port());
        const auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
    }
}

TEST_F(HttpFrontTest, RequestsOfOddShapesGetTheirStatus) {
    start();
    const std::string many(70, 'x');
    std::string bigHead, crowded;
    // 40 lines of about 1,015 bytes make some 40 KB in all, though each is far shorter than the
    // 9,000-byte value of the single-line case. The 80 headers of the next loop come to only 710
    // bytes, so there it is the count that is too high.
    for (int i = 0; i < 40; ++i) bigHead += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";
    for (int i = 0; i < 80; ++i) crowded += "X-" + std::to_string(i) + ": 1\r\n";
    // The NUL case passes its length, 44, because a string built from the bare literal would end
    // at the NUL. The last case announces 70,000 bytes and sends none, so the 413 has to come from
    // the head alone; a server that waited for the body would not answer.
    const struct {
        const char* what;
        std::string request;
        int status;
    } cases[] = {
        {"a plain request", "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"two different lengths",
         "POST /services/leaderboard/submitData HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 4\r\n\r\n{}{}",
         400},
        {"a folded header line", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n  folded\r\n\r\n", 400},
        {"a NUL in a header", std::string("GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n", 44), 400},
        {"two hosts", "GET /healthz HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        {"too many headers", "GET /healthz HTTP/1.1\r\nHost: x\r\n" + crowded + "\r\n", 431},
        {"headers too large in all", "GET /healthz HTTP/1.1\r\nHost: x\r\n" + bigHead + "\r\n", 431},
        {"one header line too long", "GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: " + std::string(9000, 'a') + "\r\n\r\n",
         431},
        {"a control character in the method", "G\x1b[2KET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"a body past the limit",
         "POST /services/leaderboard/submitData HTTP/1.1\r\nHost: x\r\nContent-Length: 70000\r\n\r\n", 413},
    };
    for (const auto& c : cases) {
        const std::string response = ask(c.request);
        EXPECT_EQ(RawConnection::statusOf(response), c.status) << c.what << ": " << response;
        if (c.status != 200) {
            EXPECT_NE(response.find("Content-Type: application/json"), std::string::npos) << c.what;
            EXPECT_NE(response.find("{\"Error\":"), std::string::npos) << c.what;
        }
    }
    // Every line of the log is one well-formed line, whatever the request held.
    server_.stop();
    const std::regex line(R"(127\.0\.0\.1 ([A-Z]+|-) (/[!-~]*|-) [0-9]{3})");
    const auto lines = logLines();
    // One line for each request, the refused ones included. A line break let through from a
    // request would raise the count.
    EXPECT_EQ(lines.size(), std::size(cases));
    std::ifstream whole(log_);
    std::string first;
    std::getline(whole, first);
    EXPECT_EQ(first.rfind("spectra-server: version " SPECTRA_VERSION ", database " + database_.url() + ", schema version ", 0), 0u)
        << first;
    for (const auto& text : lines) EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST_F(HttpFrontTest, AFileIsServedInOneRangeAtMost) {
    start();
    const std::string size = std::to_string(file_.size());
    // 1,001 ranges that overlap. Answered one by one they would come to 2 + 1000 * 36 = 36,002
    // bytes, for a file of 36.
    std::string manyRanges = "bytes=0-1";
    for (int i = 0; i < 1000; ++i) manyRanges += ",0-" + std::to_string(file_.size() - 1);
    // Both ends of a range count: 2-5 is four bytes, "30-" runs to offset 35, and "-3" means the
    // last three, 33 to 35. Offset 90 lies past the end, so the 416 reports just the size. A unit
    // other than bytes is ignored and the whole file is sent.
    const struct {
        std::string range;
        int status;
        std::string body, contentRange;
    } cases[] = {
        {"bytes=2-5", 206, "2345", "bytes 2-5/" + size},
        {"bytes=30-", 206, file_.substr(30), "bytes 30-35/" + size},
        {"bytes=-3", 206, "xyz", "bytes 33-35/" + size},
        {"bytes=90-", 416, "", "bytes */" + size},
        // A list of ranges, however long, gets the file once.
        {manyRanges, 200, file_, ""},
        {"pages=1-2", 200, file_, ""},
    };
    for (const auto& c : cases) {
        httplib::Client client("127.0.0.1", server_.port());
        const auto res = client.Get("/play/game.data", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range.substr(0, 20);
        EXPECT_EQ(res->status, c.status) << c.range.substr(0, 20);
        if (c.status != 416) {
            EXPECT_EQ(res->body, c.body) << c.range.substr(0, 20);
        }
        // A missing header reads as an empty string, so the 200 cases also check that no
        // Content-Range was sent.
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range.substr(0, 20);
    }
}

TEST_F(HttpFrontTest, AFileIsKeptByItsValidatorAndItsCompressedTwinGoesAsItIs) {
    const std::string script(20000, 'x');
    std::ofstream(web_ / "game.js") << script;
    // -k keeps game.js beside the new game.js.gz, since both are asked for below. The stream that
    // wrote the script was a temporary, already closed, so gzip sees all of it.
    ASSERT_EQ(std::system(("gzip -9 -k " + (web_ / "game.js").string()).c_str()), 0);
    std::ifstream packedFile(web_ / "game.js.gz", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string packed((std::istreambuf_iterator<char>(packedFile)), std::istreambuf_iterator<char>());
    start();
    // Raw replies, so the bytes are seen as sent (a client library would unpack them).
    auto get = [this](const std::string& path, const std::string& headers) {
        return ask("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers + "\r\n");
    };
    // "(none)" tells a missing header from an empty one. The name goes into the pattern unescaped,
    // so it must hold no regex characters.
    auto field = [](const std::string& reply, const std::string& name) {
        const std::regex line("\r\n" + name + ": ([^\r]*)\r\n", std::regex::icase);
        std::smatch m;
        return std::regex_search(reply, m, line) ? m[1].str() : std::string("(none)");
    };
    auto body = [](const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); };

    const std::string zipped = get("/play/game.js", "Accept-Encoding: gzip, br\r\n");
    const std::string plain = get("/play/game.js", "");
    const std::string zippedTag = field(zipped, "ETag"), plainTag = field(plain, "ETag");
    EXPECT_EQ(RawConnection::statusOf(zipped), 200);
    EXPECT_EQ(field(zipped, "Content-Encoding"), "gzip");
    EXPECT_EQ(body(zipped), packed) << "the build's own .gz, not one made per request";
    EXPECT_EQ(body(plain), script);
    EXPECT_NE(zippedTag, plainTag);
    // The second case finds its tag in a list and behind the weak prefix W/, which If-None-Match
    // disregards when comparing. Vary is expected on the 304s too, and on the index page although
    // it has no .gz here, but not on game.data.
    const struct {
        std::string path, headers;
        int status;
        std::string vary;
    } cases[] = {
        {"/play/game.js", "Accept-Encoding: gzip\r\nIf-None-Match: " + zippedTag + "\r\n", 304, "Accept-Encoding"},
        {"/play/game.js", "If-None-Match: \"other\", W/" + plainTag + "\r\n", 304, "Accept-Encoding"},
        // The tag of one representation does not stand for the other.
        {"/play/game.js", "If-None-Match: " + zippedTag + "\r\n", 200, "Accept-Encoding"},
        {"/play/game.data", "If-None-Match: " + plainTag + "\r\n", 200, "(none)"},
        {"/play/", "", 200, "Accept-Encoding"},
    };
    for (const auto& c : cases) {
        const std::string reply = get(c.path, c.headers);
        EXPECT_EQ(RawConnection::statusOf(reply), c.status) << c.path << " " << c.headers;
        if (c.status == 304) {
            EXPECT_EQ(body(reply), "") << c.headers;
        }
        EXPECT_EQ(field(reply, "Vary"), c.vary) << c.path;
        EXPECT_EQ(field(reply, "Cache-Control"), "no-cache") << c.path;
        EXPECT_EQ(field(reply, "X-Content-Type-Options"), "nosniff") << c.path;
        EXPECT_NE(field(reply, "Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos) << c.path;
        EXPECT_NE(field(reply, "Content-Security-Policy").find("script-src 'self' 'wasm-unsafe-eval'"),
                  std::string::npos) << c.path;
    }
    // A new build of the file is a new tag: the old one gets the new bytes.
    std::ofstream(web_ / "game.js") << script << "y";
    // The twin still holds the old script, so it goes together with the old text. The server keeps
    // running throughout, so the new tag must come from the file as it is now.
    fs::remove(web_ / "game.js.gz");
    const std::string changed = get("/play/game.js", "If-None-Match: " + plainTag + "\r\n");
    EXPECT_EQ(RawConnection::statusOf(changed), 200);
    EXPECT_EQ(body(changed), script + "y");
    EXPECT_NE(field(changed, "ETag"), plainTag);
}

TEST_F(HttpFrontTest, AHeadThatNeverEndsIsCutOffAndCostsLittle) {
    start();
    RawConnection c(server_.port());
    ASSERT_TRUE(c.open());
    c.send("GET /healthz HTTP/1.1\r\nHost: x\r\n");
    // Up to 50 MB of header lines: the server answers and stops reading long before the end.
    const std::string lines = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i) s += "X-Line: " + std::to_string(i) + "\r\n";
        return s;
    }();
    // Each batch is 12,890 bytes, so reaching the limit would take over 4,000 of them. The loop is
    // meant to end earlier, when a send fails because the server has closed its side; only batches
    // that went out are counted.
    std::size_t sent = 0;
    while (sent < 50u * 1024 * 1024 && c.send(lines)) sent += lines.size();
    EXPECT_LT(sent, 50u * 1024 * 1024);
    EXPECT_EQ(RawConnection::statusOf(c.response()), 431);
    // VmHWM is the peak resident memory in kB since the process started, so a spike that has
    // passed still shows. The entry exists only while the server runs, and the check for more than
    // 0 catches a field that was not found.
    std::ifstream status("/proc/" + std::to_string(server_.pid()) + "/status");
    std::string field;
    long peakKb = 0;
    while (status >> field) {
        if (field == "VmHWM:") status >> peakKb;
    }
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 200 * 1024) << "peak memory in KB";
}

TEST_F(HttpFrontTest, ASecondServerOnABusyPortExitsWithAnError) {
    start();
    ServerProcess second;
    // A database of its own leaves the port as the only thing the two servers contend for. The log
    // file is shared, so the second one's message turns up in logLines().
    EXPECT_FALSE(second.start({"--database", "sqlite:" + (database_.dir() / "other.db").string(), "--listen",
                               "127.0.0.1:" + std::to_string(server_.port())},
                              log_));
    EXPECT_EQ(second.stop(), 1);
    const auto lines = logLines();
    const std::string said = "cannot listen on 127.0.0.1:" + std::to_string(server_.port());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.find(said) != std::string::npos; }), 1);
    httplib::Client client("127.0.0.1", server_.port());
    const auto res = client.Get("/healthz");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(HttpFrontTest, AStopAnswersTheRequestInFlightAndDoesNotWaitForStalledClients) {
    start();
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 20; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server_.port()));
        // Odd ones leave a head unfinished, even ones stay connected without sending anything.
        stalled.back()->send(i % 2 ? "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Slow: " : "");
    }
    // A request whose body has only begun to arrive is in flight: the stop still answers it.
    RawConnection inFlight(server_.port());
    // One of the two announced bytes is held back. Reading the 100 Continue before the signal is
    // sent makes sure the server already counts this request as begun, and not as one more stalled
    // head.
    inFlight.send("POST /services/leaderboard/submitData HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                  "Expect: 100-continue\r\n\r\n{");
    // The interim answer says the server has the head.
    ASSERT_EQ(inFlight.response().rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u);
    ::kill(server_.pid(), SIGTERM);
    // Once the idle ones are closed, the stop has begun.
    for (auto& c : stalled) EXPECT_TRUE(c->closedByPeer()) << "a stalled client was left open";
    // Completes the body as "{}", which is valid JSON but no submission. The 400 is thus the
    // ordinary answer to this request, given although the stop is under way.
    inFlight.send("}");
    const std::string answer = inFlight.response();
    EXPECT_EQ(RawConnection::statusOf(answer), 400) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_EQ(server_.stop(), 0);
}

// What a TLS 1.2 client gets offered only a suite of the given kind.
bool handshakes(int port, const char* suites) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    // The cipher list governs suites up to TLS 1.2 only. If 1.3 were allowed, the handshake could
    // succeed with a suite that is not in the list.
    SSL_CTX_set_max_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_cipher_list(ctx, suites);
    RawConnection c(port);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, c.fd());
    // A client context does not verify the peer by default, so the self-signed certificate does
    // not fail the handshake and the result turns on the suites.
    const bool ok = SSL_connect(ssl) == 1;
    SSL_free(ssl);
    SSL_CTX_free(ctx);
    // A refused handshake leaves entries in the thread's error queue, which could be mistaken for
    // errors of a later OpenSSL call.
    ERR_clear_error();
    return ok;
}

TEST_F(HttpFrontTest, TlsOffersOnlyForwardSecretSuites) {
    // An RSA key, which also allows the suites whose key exchange is not ephemeral.
    spectra::test::SelfSigned identity("IP:127.0.0.1", true);
    const fs::path cert = database_.dir() / "cert.pem", key = database_.dir() / "key.pem";
    ASSERT_TRUE(identity.writePemFiles(cert.string(), key.string()));
    ServerProcess server;
    server.start({"--database", database_.url(), "--tls-cert", cert.string(), "--tls-key", key.string()});
    const int port = std::stoi(server.listenLine().substr(server.listenLine().rfind(':') + 1));
    // This success shows that the server speaks TLS and that the helper works, so the refusal
    // below can be put down to the suites offered.
    EXPECT_TRUE(handshakes(port, "ECDHE-RSA-AES128-GCM-SHA256"));
    // A static RSA key exchange: whoever records the traffic and later gets the key reads it all.
    EXPECT_FALSE(handshakes(port, "AES128-GCM-SHA256:AES256-SHA256:AES128-SHA"));
}

}  // namespace
}  // namespace spectra::server::testing
