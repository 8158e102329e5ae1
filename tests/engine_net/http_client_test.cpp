// The HTTP client against real loopback servers: replies, failures, limits, TLS and many at once.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/net/url_encode.h"
#include "support/loopback_server.h"
#include "support/raw_socket_server.h"
#include "support/self_signed.h"
#include "support/temp_dir.h"

namespace spectra::engine {
namespace {

using spectra::test::LoopbackServer;
using spectra::test::pumpUntil;
using namespace std::chrono_literals;

// Runs one request to its end and returns what its completion saw, counting the calls.
struct Outcome {
    // Counted rather than kept as a flag, so a completion that runs twice shows up as 2.
    int calls = 0;
    HttpResponse response;
};

// The returned completion keeps a reference to the outcome, so the outcome has to outlive the
// request. The tests declare it before the Subscription, and since locals are destroyed in reverse
// order the request is let go first.
HttpClient::Completion recordInto(Outcome& outcome) {
    return [&outcome](const HttpResponse& response) {
        ++outcome.calls;
        outcome.response = response;
    };
}

// Blocks by pumping the client until the completion has run, then hands back a copy of what it
// saw. The subscription lives until the return, because letting go of it earlier would drop the
// completion.
Outcome runGet(HttpClient& client, const std::string& url, HttpHeaders headers = {}) {
    Outcome outcome;
    const Subscription request = client.get(url, std::move(headers), recordInto(outcome));
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning an Outcome cannot do. After a wait that runs out, the caller therefore goes on
    // with calls at 0 and an empty response.
    EXPECT_TRUE(pumpUntil(client, [&] { return outcome.calls > 0; }));
    client.pump();  // a second completion would show up here
    EXPECT_EQ(outcome.calls, 1);
    return outcome;
}

// Accepts both wordings, "timed out" and "timeout", in any letter case. The message is taken by
// value so that it can be lowered in place, and the cast to unsigned char is needed because
// std::tolower is undefined for negative values, which bytes outside ASCII may have.
bool mentionsTimeOut(std::string message) {
    for (char& c : message) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return message.find("timed out") != std::string::npos || message.find("timeout") != std::string::npos;
}

// Starts a loopback server for each test with routes that echo, fail, grow or stall on demand.
// Handlers run on the server's threads while the test body pumps its own client, so the state that
// /slow shares with the test goes through a mutex and a condition variable.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& routes = server_.routes();
        // Sends back the decoded query parameter and a request header, so one comparison of the
        // body checks both the encoding of the address and the passing on of headers.
        routes.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(
                "hello " + request.get_param_value("name") + " " + request.get_header_value("X-Player"),
                "text/plain");
        });
        routes.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Content-Type") + "|" + request.body, "text/plain");
        });
        routes.Get("/status/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("status page", "text/plain");
        });
        routes.Get("/malformed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("{\"DeviceId\": ", "application/json");
        });
        routes.Get("/bytes/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "text/plain");
        });
        // Streamed without a length, so only the running count can catch an oversized reply.
        routes.Get("/stream/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            const auto total = std::stoul(request.matches[1]);
            // The provider is called again and again with the number of bytes sent so far, and
            // each call adds at most 512. For 9000 that makes 17 full pieces (8704 bytes) and one
            // of 296; the next call finds offset equal to total and ends the stream.
            response.set_chunked_content_provider(
                "text/plain", [total](size_t offset, httplib::DataSink& sink) {
                    if (offset >= total) {
                        sink.done();
                        return true;
                    }
                    const std::string piece(std::min<size_t>(512, total - offset), 'y');
                    return sink.write(piece.data(), piece.size());
                });
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(slowMutex_);
            // Holds the reply until a test or TearDown sets released_, but for 5 seconds at most,
            // so a forgotten release cannot hang the server for good. The predicate also covers a
            // release that came before the wait and wake-ups without cause.
            slowRelease_.wait_for(lock, 5s, [this] { return released_; });
            response.set_content("late", "text/plain");
        });
        routes.Get("/item/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("item " + std::string(request.matches[1]), "text/plain");
        });
        // One request per connection, so sixty parallel ones do not wait for idle keep-alives.
        routes.set_keep_alive_max_count(1);
        server_.start();
    }
    // Releases /slow before stopping the server, so a handler still waiting there ends at once
    // instead of sitting out its 5 seconds. The flag is set under the lock; otherwise the
    // notification could fall between a handler's check of the flag and its going to sleep, and be
    // lost.
    void TearDown() override {
        {
            std::lock_guard lock(slowMutex_);
            released_ = true;
        }
        slowRelease_.notify_all();
        server_.stop();
    }

    LoopbackServer server_;
    // Guards released_, which the test thread writes and the handler threads read.
    std::mutex slowMutex_;
    std::condition_variable slowRelease_;
    bool released_ = false;
};

TEST_F(HttpClientTest, GetSendsHeadersAndEncodedQuery) {
    HttpClient client;
    // Each special character would break an unencoded query: & would end the parameter, # would
    // start the fragment, and the space and the two bytes of ë may not stand in an address as they
    // are.
    const std::string name = "Zoë & co=1?#";
    const Outcome outcome =
        runGet(client, server_.url("/hello?" + buildQuery({{"name", name}})), {{"X-Player", "Ada"}});
    EXPECT_FALSE(outcome.response.isError) << outcome.response.errorMessage;
    EXPECT_EQ(outcome.response.status, 200);
    EXPECT_EQ(outcome.response.body, "hello " + name + " Ada");
}

TEST_F(HttpClientTest, PostSendsBodyAndContentType) {
    HttpClient client;
    Outcome outcome;
    const std::string body = R"({"name":"Ada","gameData":{"TotalScore":1234}})";
    const Subscription request =
        client.post(server_.url("/echo"), {{"Content-Type", "application/json"}}, body, recordInto(outcome));
    ASSERT_TRUE(pumpUntil(client, [&] { return outcome.calls > 0; }));
    EXPECT_FALSE(outcome.response.isError) << outcome.response.errorMessage;
    EXPECT_EQ(outcome.response.body, "application/json|" + body);
}

// isError is kept for requests that got no usable reply. A 404 or 500 did get one, so callers must
// look at status as well, and the error page's body is still delivered.
TEST_F(HttpClientTest, ErrorStatusIsAReplyNotANetworkError) {
    HttpClient client;
    for (int status : {404, 500}) {
        const Outcome outcome = runGet(client, server_.url("/status/" + std::to_string(status)));
        EXPECT_FALSE(outcome.response.isError) << status;
        EXPECT_EQ(outcome.response.status, status);
        EXPECT_EQ(outcome.response.body, "status page");
    }
}

TEST_F(HttpClientTest, MalformedBodyArrivesVerbatimForTheCallerToReject) {
    HttpClient client;
    const Outcome outcome = runGet(client, server_.url("/malformed"));
    EXPECT_FALSE(outcome.response.isError);
    EXPECT_EQ(outcome.response.body, "{\"DeviceId\": ");
}

TEST_F(HttpClientTest, ReplySizeCap) {
    HttpOptions options;
    // The limit is inclusive: 4096 bytes pass and 4097 are refused, whether the length is
    // announced or only found by counting.
    options.maxReplyBytes = 4096;
    HttpClient client(options);
    struct Case {
        std::string path;
        bool refused;
    };
    const Case cases[] = {
        {"/bytes/4096", false},  // exactly at the cap
        {"/bytes/4097", true},   // announced length over the cap
        {"/stream/4096", false},
        {"/stream/9000", true},  // no length given, caught while arriving
    };
    for (const Case& c : cases) {
        const Outcome outcome = runGet(client, server_.url(c.path));
        EXPECT_EQ(outcome.response.isError, c.refused) << c.path << ": " << outcome.response.errorMessage;
        if (c.refused) {
            // The wording tells a refusal for size from any other failure, such as a dropped
            // connection, which would set isError too.
            EXPECT_NE(outcome.response.errorMessage.find("larger"), std::string::npos) << c.path;
        } else {
            EXPECT_EQ(outcome.response.body.size(), 4096u) << c.path;
        }
    }
}

TEST_F(HttpClientTest, SlowReplyEndsInTimeOut) {
    HttpOptions options;
    // Far below the 5 seconds for which /slow holds its reply, so the limit is reached first.
    options.totalTimeout = 300ms;
    HttpClient client(options);
    const Outcome outcome = runGet(client, server_.url("/slow"));
    EXPECT_TRUE(outcome.response.isError);
    EXPECT_TRUE(mentionsTimeOut(outcome.response.errorMessage)) << outcome.response.errorMessage;
}

TEST(HttpClientFailures, ConnectionRefused) {
    int port = 0;
    // Binding a socket and closing it again yields a port number that was free a moment ago, so
    // the connection is refused at once rather than left to time out.
    const int fd = spectra::test::listenOnLoopback(1, port);
    ::close(fd);  // nothing listens there any more
    HttpClient client;
    const Outcome outcome = runGet(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_TRUE(outcome.response.isError);
    EXPECT_EQ(outcome.response.status, 0);
}

TEST(HttpClientFailures, UnansweredConnectEndsInConnectTimeOut) {
    spectra::test::SilentListener listener;
    HttpOptions options;
    options.connectTimeout = 300ms;
    // Set far above the connect limit, so that the 300 ms are what ends the request and not the
    // limit on the whole of it.
    options.totalTimeout = 20s;
    HttpClient client(options);
    const Outcome outcome = runGet(client, listener.url());
    EXPECT_TRUE(outcome.response.isError);
    EXPECT_TRUE(mentionsTimeOut(outcome.response.errorMessage)) << outcome.response.errorMessage;
}

TEST(HttpClientFailures, BrokenRepliesAreNetworkErrors) {
    // The first reply has a valid status line and promises 100 bytes but brings 9, so a 200 alone
    // must not count as success.
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short",  // the connection drops mid-body
        "this is not HTTP at all\r\n\r\n",
        "",  // hangs up without a word
    };
    HttpClient client;
    for (const std::string& reply : replies) {
        spectra::test::CannedReplyServer server(reply);
        const Outcome outcome = runGet(client, server.url());
        EXPECT_TRUE(outcome.response.isError) << reply;
    }
}

// A server that hangs up on a kept-alive connection after reading the next request on it: libcurl
// would send that request again on a new connection, and a POST must reach the server only once.
TEST(HttpClientFailures, PostIsNeverSentTwice) {
    spectra::test::FirstRequestOnlyServer server;
    HttpClient client;
    // The order matters: without this request there would be no kept-alive connection for the POST
    // to be sent on, and the case under test would not arise.
    const Outcome warmUp = runGet(client, server.url("/warm-up"));  // leaves a live connection behind
    ASSERT_EQ(warmUp.response.body, "ok");
    Outcome outcome;
    const Subscription submit =
        client.post(server.url("/submit"), {{"Content-Type", "application/json"}}, "{}", recordInto(outcome));
    ASSERT_TRUE(pumpUntil(client, [&] { return outcome.calls > 0; }));
    // One copy alone could also mean a lost request; together with the "ok" below it shows that
    // the single copy was answered.
    EXPECT_EQ(server.countOf("POST /submit"), 1u);
    EXPECT_EQ(outcome.response.body, "ok") << outcome.response.errorMessage;
    // A GET may be sent again, and is: the kept-alive connection really was dropped under it.
    const Outcome again = runGet(client, server.url("/warm-up"));
    EXPECT_EQ(again.response.body, "ok");
    // The warm-up is the first, the GET that was dropped with its connection the second, and the
    // copy sent again on a new connection the third.
    EXPECT_EQ(server.countOf("GET /warm-up"), 3u);

    // Hung up on without a reply on its own connection: a network error, and still one copy.
    spectra::test::FirstRequestOnlyServer hangsUp(false);
    Outcome dropped;
    const Subscription hungUp = client.post(hangsUp.url("/submit"), {}, "{}", recordInto(dropped));
    ASSERT_TRUE(pumpUntil(client, [&] { return dropped.calls > 0; }));
    EXPECT_TRUE(dropped.response.isError);
    EXPECT_EQ(hangsUp.countOf("POST /submit"), 1u);
}

// An address that cannot be fetched is reported through the completion like any other failure, so
// runGet works here unchanged and callers need no second error path.
TEST(HttpClientFailures, OnlyWebAddressesAreFetched) {
    HttpClient client;
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not a url", ""}) {
        const Outcome outcome = runGet(client, url);
        EXPECT_TRUE(outcome.response.isError) << url;
        EXPECT_TRUE(outcome.response.body.empty()) << url;
    }
}

TEST_F(HttpClientTest, CompletionComesFromPumpAndMayStartTheNextRequest) {
    HttpClient client;
    std::vector<std::string> order;
    // Lives outside the callback because a Subscription local to it would be destroyed when the
    // callback returns, and the request just started would be dropped with it.
    Subscription second;
    const Subscription first = client.get(server_.url("/item/1"), {}, [&](const HttpResponse& reply) {
        order.push_back(reply.body);
        second = client.post(server_.url("/echo"), {}, "after " + reply.body,
                             [&](const HttpResponse& next) { order.push_back(next.body); });
    });
    EXPECT_TRUE(order.empty());  // nothing runs inside get()
    EXPECT_EQ(client.pending(), 1u);
    ASSERT_TRUE(pumpUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order[0], "item 1");
    // The POST was given no Content-Type, so the part before the bar is libcurl's default for a
    // request body.
    EXPECT_EQ(order[1], "application/x-www-form-urlencoded|after item 1");
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, ManyRequestsInFlightEachCompleteOnce) {
    constexpr int COUNT = 60;
    HttpClient client;
    // Keyed by request number, so calls.size() counts the distinct requests that have completed. A
    // request completing twice cannot stand in for one that is missing.
    std::map<int, int> calls;
    std::map<int, std::string> bodies;
    const std::string refused = [] {
        int port = 0;
        const int fd = spectra::test::listenOnLoopback(1, port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }();
    std::vector<Subscription> requests;
    for (int i = 0; i < COUNT; ++i) {
        // Every fifth one fails, so successes and failures finish interleaved.
        const std::string url = i % 5 == 4 ? refused : server_.url("/item/" + std::to_string(i));
        // The number is captured by value because i changes with the loop, the maps by reference.
        // Keeping each Subscription in the vector keeps its request alive.
        requests.push_back(client.get(url, {}, [&, i](const HttpResponse& response) {
            ++calls[i];
            bodies[i] = response.isError ? "error" : response.body;
        }));
    }
    // The 12 refused requests count as well: a request is pending until a pump has delivered its
    // completion, even if it is bound to fail.
    EXPECT_EQ(client.pending(), static_cast<size_t>(COUNT));
    ASSERT_TRUE(pumpUntil(
        client, [&] { return calls.size() == COUNT; }, 30s));
    // Extra pumps after the last completion give a duplicate the chance to arrive before the
    // counts are checked.
    for (int i = 0; i < 10; ++i) client.pump();
    for (int i = 0; i < COUNT; ++i) {
        EXPECT_EQ(calls[i], 1) << i;
        EXPECT_EQ(bodies[i], i % 5 == 4 ? "error" : "item " + std::to_string(i)) << i;
    }
}

// Letting go of a request drops its completion wherever the request stands: on its way, failed at its
// start, or finished in the same pump as the completion that lets it go.
TEST_F(HttpClientTest, ResetSubscriptionDropsTheCompletionAndStopsTheTransfer) {
    HttpClient client;
    Outcome slow;
    Subscription running = client.get(server_.url("/slow"), {}, recordInto(slow));
    Outcome failed;
    Subscription failing = client.get("not a url", {}, recordInto(failed));
    EXPECT_EQ(client.pending(), 2u);
    running.reset();
    failing.reset();
    EXPECT_EQ(client.pending(), 0u);  // the transfer is gone, not just unheard

    // Two that finish in one pump, in the order started: the first lets the second go.
    Outcome first;
    Outcome second;
    // Declared ahead of the first request, whose callback resets it. It is still empty when that
    // callback is made and is filled before any pump, so it holds the second request by the time
    // the callback runs.
    Subscription later;
    const Subscription earlier = client.get("not a url", {}, [&](const HttpResponse& response) {
        recordInto(first)(response);
        later.reset();
    });
    later = client.get("ftp://127.0.0.1/", {}, recordInto(second));
    ASSERT_TRUE(pumpUntil(client, [&] { return first.calls > 0; }));
    EXPECT_EQ(second.calls, 0);
    {
        std::lock_guard lock(slowMutex_);
        // Lets the /slow handler send its reply now, so that the pumps below would deliver it if
        // the reset had only delayed the completion.
        released_ = true;
    }
    slowRelease_.notify_all();
    for (int i = 0; i < 5; ++i) client.pump();
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(failed.calls, 0);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(client.pending(), 0u);
}

TEST(HttpClientSetup, NameLookupDoesNotBlockTheLoop) {
    // Debian's libcurl resolves on a helper thread; without it the time-outs would not cover DNS.
    EXPECT_TRUE(HttpClient::resolvesNamesAsynchronously());
}

// Writes a fresh self-signed certificate to a PEM file and serves HTTPS with that same
// certificate, so a client given the file as its trust store can verify the server.
class HttpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        certificateFile_ = (directory_ / "trusted.pem").string();
        ASSERT_TRUE(identity_.writePem(certificateFile_));
        server_.emplace(identity_.certificate, identity_.key);
        server_->routes().Get("/secure", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret handshake", "text/plain");
        });
        server_->start();
    }
    void TearDown() override { server_.reset(); }

    spectra::test::SelfSigned identity_;
    // Optional because the server is built from the certificate and key, and only once SetUp has
    // written the file. TearDown destroys it first, while the identity it was built from still
    // exists.
    std::optional<spectra::test::LoopbackServerOf<httplib::SSLServer>> server_;
    const spectra::test::TempDir directory_;
    std::string certificateFile_;
};

TEST_F(HttpsTest, SelfSignedCertificateIsRefusedUnlessTrusted) {
    // With default options the client has not been told of the test's certificate, so the
    // handshake fails and no body may come through.
    HttpClient systemTrust;
    const Outcome refused = runGet(systemTrust, server_->url("/secure", "https"));
    EXPECT_TRUE(refused.response.isError);
    EXPECT_TRUE(refused.response.body.empty());

    HttpOptions options;
    options.trustedCertificates = certificateFile_;
    // A second client for the same server and address: the certificate file is the only
    // difference, so it alone accounts for the changed result.
    HttpClient configuredTrust(options);
    const Outcome accepted = runGet(configuredTrust, server_->url("/secure", "https"));
    EXPECT_FALSE(accepted.response.isError) << accepted.response.errorMessage;
    EXPECT_EQ(accepted.response.body, "secret handshake");
}

TEST(HttpsHostName, TrustedCertificateStillHasToNameTheHost) {
    // Made out to another host than the one the address below names. The client is given this very
    // certificate, which leaves the host name as the reason for the refusal.
    spectra::test::SelfSigned elsewhere("DNS:elsewhere.test");
    const spectra::test::TempDir folder;
    const auto file = folder / "elsewhere.pem";
    ASSERT_TRUE(elsewhere.writePem(file.string()));
    spectra::test::LoopbackServerOf<httplib::SSLServer> server(elsewhere.certificate, elsewhere.key);
    server.routes().Get("/secure", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret handshake", "text/plain");
    });
    server.start();
    HttpOptions options;
    options.trustedCertificates = file.string();
    HttpClient client(options);
    const Outcome outcome = runGet(client, server.url("/secure", "https"));
    EXPECT_TRUE(outcome.response.isError);
    EXPECT_TRUE(outcome.response.body.empty());
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace spectra::engine
