// Every endpoint on a real server as the game calls it, and the statuses of what goes wrong.
#include <gtest/gtest.h>

#include <tuple>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "support/self_signed.h"
#include "core/game_record.h"
#include "support/real_games.h"
#include "server/leaderboard_store.h"
#include "server/submission.h"
#include "server_fixture.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Starts the real server program on a test database, sends it HTTP requests and judges the
// statuses, headers and JSON that come back. The Endpoints tests call startServer first, talk
// through the fixture's helpers and run once on SQLite and once on PostgreSQL. Where a reply
// cannot show enough, they open the same database beside the server and count the stored games.
// The ServerProgram tests need only SQLite: they start the process themselves or run it until it
// exits. Replies are parsed without exceptions, so no reply gives null and a body that is not JSON
// gives a discarded value.
json bodyOf(const httplib::Result& res) {
    return res ? json::parse(res->body, nullptr, false) : json();
}

class Endpoints : public ServerTest {};

// The length follows from the pattern: 32 hexadecimal digits of 4 bits each are 128 bits. The
// match covers the whole text, so a longer or an upper-case id fails too.
TEST_P(Endpoints, IssuesDistinctDeviceIdsOfAtLeast128Bits) {
    startServer();
    const auto a = get("/services/utility/generateDeviceId?applicationId=1&market=1");
    const auto b = get("/services/utility/generateDeviceId?applicationId=1&market=2");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->status, 200);
    const std::string idA = bodyOf(a).value("DeviceId", ""), idB = bodyOf(b).value("DeviceId", "");
    EXPECT_TRUE(std::regex_match(idA, std::regex("[0-9a-f]{32}"))) << idA;
    EXPECT_NE(idA, idB);
    for (const char* bad : {"?applicationId=1", "?applicationId=1&market=x", "?applicationId=2&market=1"}) {
        const auto res = get(std::string("/services/utility/generateDeviceId") + bad);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << bad;
        EXPECT_TRUE(bodyOf(res).contains("Error")) << bad;
    }
}

TEST_P(Endpoints, ListsKeepEachDevicesBestGameOrderedByScore) {
    startServer();
    const std::string a = newDevice(), b = newDevice();
    // Both games belong to one device, and which of them scores higher is not known here, so they
    // are swapped into order. The strict comparison then rules out a tie, which would leave no
    // better game to look for.
    PublicRecord low = issuedGame(21, a), high = issuedGame(22, a);
    if (low.TotalScore > high.TotalScore) std::swap(low, high);
    ASSERT_LT(low.TotalScore, high.TotalScore);
    const PublicRecord other = issuedGame(23, b);
    // Device "a" plays twice; its row is its better game.
    ASSERT_EQ(submit(submissionBody(a, "Ann", toJson(low)))->status, 200);
    // The better game goes second, so the device's row has to be replaced; a list that kept the
    // first game would fail.
    ASSERT_EQ(submit(submissionBody(a, "Ann", toJson(high)))->status, 200);
    ASSERT_EQ(submit(submissionBody(b, "Bob", toJson(other)))->status, 200);
    // An id this server never issued is refused.
    ASSERT_EQ(submit(submissionBody("never-issued", "Cid", toJson(low)))->status, 422);

    json expected = json::array();
    // Each row names the game behind it: Ann's better game was the second stored, Bob's the third.
    for (const auto& [name, game, id] : {std::tuple{"Ann", high, 2}, std::tuple{"Bob", other, 3}})
        expected.push_back({{"Name", name}, {"PlayTime", game.TotalGameTime}, {"Score", game.TotalScore}, {"Verified", true},
                            {"Id", id}});
    // Higher scores come first, so Bob's row moves up only when his game beats Ann's better one.
    // On a tie Ann stays ahead, her game having been stored earlier.
    if (other.TotalScore > high.TotalScore) std::swap(expected[0], expected[1]);
    int number = 0;
    // The games were sent just now, so the three lists must hold the same rows. The counter also
    // pins the categories' numbers: 1 for Daily, 2 for Weekly, 3 for AllTime.
    for (const char* category : {"Daily", "Weekly", "AllTime"}) {
        const json list = top(category);
        EXPECT_EQ(list["Category"], ++number);
        // Exactly these fields: no device ids or anything else private.
        EXPECT_EQ(list["Ranks"], expected) << category;
    }
    const auto bad = get("/services/leaderboard/gettop100?applicationid=1&category=Monthly&pid=1");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

// Each body is sent, then another game, then the same body again, and the second reply must equal
// the first byte for byte. This must hold for the body with the changed score as well as for the
// untouched one.
TEST_P(Endpoints, TheSameGameTwiceIsStoredOnceAndAnsweredTheSame) {
    startServer();
    const std::string device = newDevice();
    const json accepted = submissionBody(device, "Dee", toJson(issuedGame(31, device)));
    json refused = accepted;
    refused["gameData"]["TotalScore"] = 1;
    const json between = submissionBody(device, "Dee", toJson(issuedGame(32, device)));
    for (const json& body : {accepted, refused}) {
        const auto first = submit(body);
        // Another game of the same device in between moves nothing in the repeated reply.
        ASSERT_TRUE(submit(between));
        const auto again = submit(body);
        ASSERT_TRUE(first && again);
        EXPECT_EQ(again->status, first->status);
        EXPECT_EQ(again->body, first->body);
    }
    ConnectionPool pool(database_->url(), 1);
    LeaderboardStore store(pool);
    // Six submissions leave three games: the untouched one, the changed one, and the one in
    // between, which was itself sent twice. They all carry one device, so the list has a single
    // row.
    EXPECT_EQ(store.storedGames(false), 3);
    EXPECT_EQ(top("AllTime")["Ranks"].size(), 1u);
}

TEST_P(Endpoints, MalformedRequestsGetJsonErrorsWithTheirStatus) {
    startServer();
    // The spoilt bodies below are this one with a single field changed, so that field alone
    // explains the 400. The good body itself is sent last and must still be accepted.
    const json good = submissionBody(knownDevice("device-e"), "Eve", toJson(playedGame(41)));
    json noDevice = good;
    noDevice.erase("deviceId");
    json wrongType = good;
    wrongType["market"] = "one";
    json noGame = good;
    noGame["gameData"] = json::array();
    // Each row is one request and the status it must get. The blank body has 71,680 bytes against
    // a limit of 65,536; it would be bad JSON too, so its 413 shows that the size is judged before
    // the content. The nested body has 400 bytes and never comes near that limit.
    const struct {
        const char* what;
        std::string method, path, body;
        int status;
    } cases[] = {
        {"not JSON", "POST", "/services/leaderboard/submitData", "{\"applicationId\":", 400},
        {"no device id", "POST", "/services/leaderboard/submitData", noDevice.dump(), 400},
        {"a market that is text", "POST", "/services/leaderboard/submitData", wrongType.dump(), 400},
        {"a game that is a list", "POST", "/services/leaderboard/submitData", noGame.dump(), 400},
        {"deeper than the loaders allow", "POST", "/services/leaderboard/submitData",
         std::string(200, '[') + std::string(200, ']'), 400},
        {"larger than 64 KB", "POST", "/services/leaderboard/submitData", std::string(70 * 1024, ' '), 413},
        {"an unknown path", "GET", "/services/leaderboard/gettop1000", "", 404},
        {"GET on the submission", "GET", "/services/leaderboard/submitData", "", 405},
        {"POST on the lists", "POST", "/services/leaderboard/gettop100?category=Daily", "{}", 405},
        {"DELETE on the page", "DELETE", "/", "", 405},
        {"OPTIONS on the submission", "OPTIONS", "/services/leaderboard/submitData", "", 405},
    };
    for (const auto& c : cases) {
        // A method not named here falls through to GET, so a row with a new method needs a branch
        // of its own.
        httplib::Result res = c.method == "POST"      ? post(c.path, c.body)
                              : c.method == "DELETE"  ? client_->Delete(c.path.c_str())
                              : c.method == "OPTIONS" ? client_->Options(c.path.c_str())
                                                      : get(c.path);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        EXPECT_TRUE(bodyOf(res).contains("Error")) << c.what << ": " << res->body;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.what;
    }
    // /healthz otherwise answers 200, so the number of headers alone explains the 431. The names
    // differ so that 80 separate headers go out.
    httplib::Headers many;
    for (int i = 0; i < 80; ++i) many.emplace("X-Filler-" + std::to_string(i), "1");
    const auto crowded = client_->Get("/healthz", many);
    const auto longUrl = get("/services/leaderboard/gettop100?category=Daily&pid=" + std::string(9000, '1'));
    ASSERT_TRUE(crowded && longUrl);
    EXPECT_EQ(crowded->status, 431);
    EXPECT_EQ(longUrl->status, 414);
    EXPECT_TRUE(bodyOf(crowded).contains("Error"));
    EXPECT_TRUE(bodyOf(longUrl).contains("Error"));
    // None of that hurt the server.
    EXPECT_EQ(submit(good)->status, 200);
}

TEST_P(Endpoints, ASubmissionIsReadAsJsonWhateverTypeOrEncodingItDeclares) {
    startServer();
    // Indented, a real game is well past the 8 KB a library reading forms would stop at.
    const std::string game = toJson(playedGame(43)).dump(4);
    ASSERT_GT(game.size(), 8u * 1024);
    const std::string spaces(1024 * 1024, ' ');
    // An empty body stands for the real game, which the loop fills in. The same game must pass as
    // JSON, as a form and as plain text, since the declared type does not decide; the multipart
    // row gets 400 because its bytes are no JSON.
    const struct {
        const char* type;
        bool gzipped;
        std::string body;
        int status;
    } cases[] = {
        {"application/json", false, "", 200},
        {"application/x-www-form-urlencoded", false, "", 200},
        {"text/plain", false, "", 200},
        {"application/json", true, "", 200},
        {"application/x-www-form-urlencoded", false, std::string(70 * 1024, ' '), 413},
        // A few KB on the wire that inflate to a megabyte count as the megabyte.
        {"application/json", true, spaces, 413},
        {"multipart/form-data; boundary=b", false,
         "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--b--\r\n", 400},
    };
    // Counts only the rows that send the real game, giving them device-t1 to device-t4. With a
    // device of its own, each is a new submission and not a repeat.
    int device = 0;
    for (const auto& c : cases) {
        const std::string body = !c.body.empty() ? c.body
                                                 : submissionBody(knownDevice("device-t" + std::to_string(++device)), "Tess",
                                                                  json::parse(game))
                                                       .dump(4);
        // The setting stays on the client from one request to the next, so each row sets it anew.
        client_->set_compress(c.gzipped);
        const auto res = client_->Post("/services/leaderboard/submitData", body, c.type);
        ASSERT_TRUE(res) << c.type;
        EXPECT_EQ(res->status, c.status) << c.type << (c.gzipped ? " gzipped: " : ": ") << res->body;
        EXPECT_EQ(bodyOf(res).contains("Error"), c.status != 200) << c.type << ": " << res->body;
    }
    // Anywhere else a compressed body is refused before the library would inflate it.
    client_->set_compress(true);
    // One of these paths does not exist, and the list answers a plain POST with 405, so a 415 here
    // shows that the encoding is checked before the route.
    for (const char* path : {"/", "/healthz", "/services/leaderboard/gettop100", "/no/such/path"}) {
        const auto res = client_->Post(path, spaces, "application/json");
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 415) << path << ": " << res->body;
        EXPECT_TRUE(bodyOf(res).contains("Error")) << path << ": " << res->body;
    }
    client_->set_compress(false);
    ConnectionPool pool(database_->url(), 1);
    // Four rows of the table expect 200, each from its own device, so the one game is stored four
    // times; the refused bodies add nothing to this count.
    EXPECT_EQ(LeaderboardStore(pool).storedGames(true), 4);
}

TEST_P(Endpoints, AdUnitsComeFromTheAdsFile) {
    const fs::path ads = fs::temp_directory_path() / ("spectra-ads-" + randomHex(6) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the whole text is
    // written before the server starts.
    std::ofstream(ads) << R"([{"appid": 1, "market": "androidappstore", "devicetype": "phone", "units": ["unit-a", "unit-b"]},
                              {"appid": 1, "market": "itunesappstore", "devicetype": "*", "units": ["unit-i"]}])";
    startServer({"--ads", ads.string()});
    const auto android = get("/services/ads/getadnetworkbydevice?appid=1&market=androidappstore&devicetype=phone");
    // No entry names an ipad; the * of the itunesappstore entry matches it.
    const auto ipad = get("/services/ads/getadnetworkbydevice?appid=1&market=itunesappstore&devicetype=ipad");
    const auto other = get("/services/ads/getadnetworkbydevice?appid=1&market=androidappstore&devicetype=tv");
    // The file goes before the first assertion, since a failing ASSERT returns at once and would
    // leave it behind.
    fs::remove(ads);
    ASSERT_TRUE(android && ipad && other);
    EXPECT_EQ(bodyOf(android), json::parse(R"({"Setup":[{"UnitId":"unit-a"},{"UnitId":"unit-b"}]})"));
    EXPECT_EQ(bodyOf(ipad), json::parse(R"({"Setup":[{"UnitId":"unit-i"}]})"));
    EXPECT_EQ(bodyOf(other), json::parse(R"({"Setup":[]})"));
}

TEST_P(Endpoints, ThePageShowsTheListsWithEveryNameEscaped) {
    startServer({"--no-web"});
    const std::string device = newDevice();
    ASSERT_EQ(submit(submissionBody(device, "<i>a</i>&\"'", toJson(issuedGame(51, device))))->status, 200);
    const auto page = get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page->body.find("&lt;i&gt;a&lt;/i&gt;&amp;&quot;&#39;"), std::string::npos) << page->body;
    // Finding the escaped form is not enough: the name could stand elsewhere on the page raw, so
    // the open tag must be missing from all of it.
    EXPECT_EQ(page->body.find("<i>a"), std::string::npos);
    for (const char* id : {"id=\"Daily\"", "id=\"Weekly\"", "id=\"AllTime\""})
        EXPECT_NE(page->body.find(id), std::string::npos) << id;
    const auto health = get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto play = get("/play/");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->status, 404);
    EXPECT_NE(play->body.find("not installed"), std::string::npos);
}

TEST_P(Endpoints, SubmissionsBeyondTheRateGet429) {
    startServer({"--device-rate", "2", "--address-rate", "4"});
    // The three games differ only in play time, by 1 and 2, so that none of them is a repeat of
    // another.
    const json game = toJson(playedGame(61));
    json second = game;
    second["TotalGameTime"] = game["TotalGameTime"].get<double>() + 1;
    json third = game;
    third["TotalGameTime"] = game["TotalGameTime"].get<double>() + 2;
    EXPECT_EQ(submit(submissionBody(knownDevice("device-r"), "Ray", game))->status, 200);
    EXPECT_EQ(submit(submissionBody(knownDevice("device-r"), "Ray", second))->status, 200);
    // The device's two tokens are gone. The refused request still takes one of the address's four:
    // one is left after it, the next device uses that, and the fifth request is refused.
    EXPECT_EQ(submit(submissionBody(knownDevice("device-r"), "Ray", third))->status, 429);
    // Another device from the same address still has the address's last token.
    EXPECT_EQ(submit(submissionBody(knownDevice("device-s"), "Sue", third))->status, 200);
    const auto res = submit(submissionBody(knownDevice("device-t"), "Tom", third));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    EXPECT_TRUE(bodyOf(res).contains("Error"));
    // The address's bucket of 4 a minute has its next token within 15 seconds.
    EXPECT_EQ(res->get_header_value("Retry-After"), "15");
}

TEST_P(Endpoints, StopsCleanlyOnSigterm) {
    startServer();
    const std::string device = newDevice();
    ASSERT_EQ(submit(submissionBody(device, "Quinn", toJson(issuedGame(71, device))))->status, 200);
    // stop() gives the exit status; 0 means that the program handled the signal and ended by
    // itself.
    EXPECT_EQ(server_->stop(), 0);
    // This is a second process on the same database, so the row it lists can only come from what
    // the first one stored.
    startServer();
    EXPECT_EQ(top("AllTime")["Ranks"].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, Endpoints, ::testing::Values(Dialect::SQLite, Dialect::PostgreSQL), paramName);

// What does not depend on the database.
class ServerProgram : public ::testing::Test {
  protected:
    // The program run with these arguments until it exits: its exit status and everything it wrote.
    static std::pair<int, std::string> runToTheEnd(const std::vector<std::string>& args) {
        std::string command = SPECTRA_SERVER_BINARY;
        // Single quotes keep the shell from acting on the ? and & of a URL. Nothing is escaped, so
        // an argument must not hold a single quote itself.
        for (const auto& a : args) command += " '" + a + "'";
        command += " 2>&1";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return {-1, output};
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        // pclose waits for the program and returns its wait status, from which the exit code is
        // unpacked. A death by signal becomes -1, which no exit code can equal.
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    TestDatabase database_{Dialect::SQLite};
};

TEST_F(ServerProgram, ServesTheBrowserBuildWithItsTypesAndNothingOutsideIt) {
    const fs::path web = database_.dir() / "web";
    fs::create_directories(web / "sub");
    std::ofstream(web / "index.html") << "<!DOCTYPE html><title>game</title>";
    std::ofstream(web / "game.wasm") << "\0asm";
    std::ofstream(web / "game.js") << "var x = 1;";
    std::ofstream(web / "game.data") << "data";
    // The build may leave the large binaries compressed beside them.
    ASSERT_EQ(std::system(("gzip -k " + (web / "game.data").string()).c_str()), 0);
    // Lies one level above the web folder, where the climbing paths and the link below would lead.
    // Its text is what the loop looks for in each reply.
    std::ofstream(database_.dir() / "secret.txt") << "secret";
    fs::create_symlink(database_.dir() / "secret.txt", web / "sub" / "link.txt");
    ServerProcess server;
    ASSERT_TRUE(server.start({"--database", database_.url(), "--web", web.string()}));
    httplib::Client client("127.0.0.1", server.port());
    // A null type marks a row whose Content-Type is not checked. %2e%2e is .. in percent-encoding,
    // and sub/../../ goes down one folder and up two, so both point at secret.txt outside the web
    // folder.
    const struct {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {"/play/", 200, "text/html; charset=utf-8"},
        {"/play/game.wasm", 200, "application/wasm"},
        {"/play/game.js", 200, "text/javascript; charset=utf-8"},
        {"/play/game.data", 200, "application/octet-stream"},
        {"/play/missing.js", 404, nullptr},
        {"/play/%2e%2e/secret.txt", 404, nullptr},
        {"/play/sub/../../secret.txt", 404, nullptr},
        {"/play/sub/link.txt", 404, nullptr},
    };
    for (const auto& c : cases) {
        const auto res = client.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.type) {
            EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        }
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << c.path;
    }
    // gzip -k keeps the plain file beside game.data.gz. For a client that accepts gzip the reply
    // must say that it is packed, and unpacking it must give the plain file's text.
    const auto packed = client.Get("/play/game.data", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(packed->body, "data");  // the client unpacked it
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("href=\"/play/\""), std::string::npos);
}

TEST_F(ServerProgram, TheAccessLogHoldsOneLinePerRequestWhateverThePath) {
    // The server writes its log to the standard error it inherits: a file, for this one.
    const fs::path logFile = database_.dir() / "access.log";
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(log, 0);
    // Kept so that this process gets its own standard error back. The child inherits what is in
    // place when it starts, so the switch need only last for the call to start().
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(log, STDERR_FILENO);
    ServerProcess server;
    const bool started = server.start({"--database", database_.url(), "--access-log"});
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(log);
    // Asserted only once the descriptors are back: returning earlier would leave the rest of the
    // test run writing into the log file.
    ASSERT_TRUE(started) << server.listenLine();
    httplib::Client client("127.0.0.1", server.port());
    const std::vector<std::string> paths{
        "/healthz",
        "/x%0A10.0.0.9%20GET%20/admin%20200",  // a forged line
        "/y%0D%1B%5B2K",                        // a carriage return and a terminal's erase
        "/z%20200",                             // a forged status field
        "/%C3%A9t%C3%A9%7F%25",
    };
    for (const auto& path : paths) ASSERT_TRUE(client.Get(path.c_str())) << path;
    // The server is stopped before the file is read, so that no request's line is still to come.
    EXPECT_EQ(server.stop(), 0);
    std::ifstream in(logFile);
    // The path may hold only the characters from ! to ~, so neither a space nor a control
    // character can add a field or a line to an entry.
    const std::regex line(R"(127\.0\.0\.1 GET /[!-~]* [0-9]{3})");
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("spectra-server: ", 0) == 0) continue;  // the start-up line
        EXPECT_TRUE(std::regex_match(text, line)) << text;
        lines.push_back(text);
    }
    // Each request once, in whatever order the server's threads wrote them.
    const std::multiset<std::string> expected{
        "127.0.0.1 GET /healthz 200",
        "127.0.0.1 GET /x%0A10.0.0.9%20GET%20/admin%20200 404",
        "127.0.0.1 GET /y%0D%1B[2K 404",
        "127.0.0.1 GET /z%20200 404",
        "127.0.0.1 GET /%C3%A9t%C3%A9%7F%25 404",
    };
    // %5B is logged as a plain bracket, while the line feed, space, escape, DEL, percent sign and
    // bytes beyond ASCII stay in percent form. A multiset also catches a line written twice.
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expected);
}

TEST_F(ServerProgram, ServesHttpsFromCertificateFiles) {
    spectra::test::SelfSigned identity;
    const fs::path cert = database_.dir() / "cert.pem", key = database_.dir() / "key.pem";
    ASSERT_TRUE(identity.writePemFiles(cert.string(), key.string()));
    ServerProcess server;
    server.start({"--database", database_.url(), "--tls-cert", cert.string(), "--tls-key", key.string()});
    ASSERT_EQ(server.listenLine().rfind("listening on https://127.0.0.1:", 0), 0u) << server.listenLine();
    const int port = std::stoi(server.listenLine().substr(server.listenLine().rfind(':') + 1));
    httplib::SSLClient client("127.0.0.1", port);
    // A self-signed certificate is its own authority, so handing this file to the client is what
    // lets verification succeed.
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    const auto res = client.Get("/healthz");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
}

TEST_F(ServerProgram, BadArgumentsExitWith2AndOneLine) {
    const std::vector<std::vector<std::string>> cases{
        {"--listen", "nowhere"},      {"--listen", "127.0.0.1:70000"}, {"--threads", "0"},
        {"--database", "mysql://x"},  {"--tls-cert", "only.pem"},      {"--frobnicate"},
        {"--ads", "/no/such/ads.json"}, {"--web", "/no/such/folder"}, {"--resources", "/no/such/assets"},
        {"--tls-cert", "/no/such/cert.pem", "--tls-key", "/no/such/key.pem"},
    };
    for (const auto& args : cases) {
        // The good database comes first, so the case's own arguments are what stops the program.
        // The row with a bad --database therefore gives that option twice.
        std::vector<std::string> all{"--database", database_.url()};
        all.insert(all.end(), args.begin(), args.end());
        const auto [status, output] = runToTheEnd(all);
        EXPECT_EQ(status, 2) << args[0] << ": " << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << args[0] << ": " << output;
    }
}

TEST_F(ServerProgram, ADatabaseItCannotReachIsNamedWithoutItsPassword) {
    // The suite's own PostgreSQL, asked for a database it does not have.
    const std::string server = postgresServerUrl();
    // The suite's URL has no host between its slashes. The text searched for is 12 characters
    // long, so what follows it are the connection options, which the URLs below use again.
    const auto at = server.find("///postgres?");
    ASSERT_NE(at, std::string::npos) << server;
    const std::string options = server.substr(at + 12);
    // The password sits in four places: after the other options, before them, under a key whose p
    // is written %70, and in front of the @. A message that cut out only the plainly written key
    // would still show the last two.
    const std::vector<std::string> urls{
        "postgresql:///no_such_db?" + options + "&password=hunter2",
        "postgresql:///no_such_db?password=hunter2&" + options,
        "postgresql:///no_such_db?" + options + "&%70assword=hunter2",
        "postgresql://postgres:hunter2@/no_such_db?" + options,
    };
    for (const std::string& url : urls) {
        const auto [status, output] = runToTheEnd({"--database", url});
        // Status 1 tells a database that cannot be reached from bad arguments, which exit with 2.
        EXPECT_EQ(status, 1) << output;
        EXPECT_NE(output.find("cannot connect to postgresql:"), std::string::npos) << output;
        EXPECT_NE(output.find("no_such_db"), std::string::npos) << output;
        EXPECT_EQ(output.find("hunter2"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace spectra::server::testing
