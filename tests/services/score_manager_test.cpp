// The score manager against real files and a real leaderboard service on loopback: ranking, the
// 15-game limit, the identifier and submission requests as the service receives them, failures,
// slow and malformed replies, completions that run once and only after AddScore has returned, and
// games kept while the service cannot be reached, sent again on its clock and from the next run.
#include "services/score_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/credential_store.h"
#include "core/json_document.h"
#include "services/market_code.h"
#include "services/service_site.h"
#include "support/leaderboard_server.h"
#include "support/refused_port.h"
#include "support/temp_dir.h"

namespace spectra::services {
namespace {

using nlohmann::json;
using spectra::test::LeaderboardServer;
using namespace std::chrono_literals;

// One plausible finished game whose statistics agree with its only word: GAZE has four letters,
// and RRPR counts as three red and one purple. Only score and time vary, as those two decide the
// ranking.
PublicRecord game(std::int64_t score, double time) {
    PublicRecord r;
    r.TotalScore = score;
    r.TotalGameTime = time;
    r.Words.push_back(WordRecord{"GAZE", "RRPR", score, "0000", time - 10.5});
    r.Statistics.TotalWords = 1;
    r.Statistics.TotalCharacters = 4;
    r.Statistics.TotalRed = 3;
    r.Statistics.TotalPurple = 1;
    r.Statistics.TotalLetterWords[4] = 1;
    r.Statistics.BestWord = r.Words.front();
    r.ApplicationVersion = "0.1.0";
    return r;
}

std::string refusedBaseUrl() {
    return test::refusedSite() + "/services/";
}

// Members are destroyed in reverse order, so the manager goes first, before the client, settings
// and files it was built with. The docs folder and credentials stay through a whole test, so each
// open acts as a new run of the game on the same device.
class ScoreManagerTest : public ::testing::Test {
  protected:
    ::spectra::test::TempDir docs;
    DebugLog log;
    FileManager files{docs.path(), docs.path(), log};
    MemoryCredentialStore credentials;
    std::unique_ptr<GameSettings> settings;
    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<ScoreManager> manager;
    double clockMs = 0;  // the managers' clock, moved on by the tests that wait out a retry

    void SetUp() override {
        log.startCapture();
        http = std::make_unique<engine::HttpClient>();
    }
    // The identifier the service issued to the device earlier; empty: none.
    void open(const std::string& baseUrl, const std::string& deviceId = "held-device", int market = 2) {
        // The old manager refers to the old settings, so it has to go before they are replaced on
        // the next line.
        manager.reset();
        settings = std::make_unique<GameSettings>(files, credentials, log);
        if (!deviceId.empty()) settings->setDeviceId(deviceId);
        // The clock is read through this fixture at each call, so assigning clockMs moves time for
        // a manager that already exists.
        manager = std::make_unique<ScoreManager>(files, *settings, *http, market, baseUrl, log,
                                                 [this] { return clockMs; });
    }
    // Timeouts are fixed when the client is made, so the client is replaced, and the manager that
    // refers to the old one goes first. A test calls open afterwards to get a manager again.
    void useHttpTimeout(std::chrono::milliseconds total) {
        manager.reset();
        engine::HttpOptions options;
        options.connectTimeout = total;
        options.totalTimeout = total;
        http = std::make_unique<engine::HttpClient>(options);
    }

    // Pumps as the app loop does until the condition holds.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        // The condition is tested before the deadline, so it is tried at least once after a pump,
        // even with a tiny limit. The manager may be absent, as some tests destroy it and keep
        // pumping the client. The wait of at most 10 ms keeps the loop from spinning.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            http->pump();
            if (manager) manager->pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            http->wait(10ms);
        }
    }
    // Lets any stray second completion show itself.
    void pumpAWhile(std::chrono::milliseconds span = 150ms) {
        // The condition never holds, so the whole span is always used and the false result means
        // nothing.
        pumpUntil([] { return false; }, span);
    }

    // Parsing throws on broken text, so a half-written file fails the test instead of passing as
    // an empty value.
    json fileOf(const char* name) const { return json::parse(docs.read(name)); }
    json table() const { return fileOf(LOCAL_SCORES_FILE); }
    bool holdsUnsent() const { return std::filesystem::exists(docs / UNSENT_SCORES_FILE); }
    void forgetUnsent() const { std::filesystem::remove(docs / UNSENT_SCORES_FILE); }
    // Writes the rows in the order given, without ranking them, so callers pass games already
    // sorted. An indent of -1 gives compact text; any other value gives a layout that a later
    // rewrite can be told from.
    void writeTable(const std::vector<PublicRecord>& games, int indent = -1) const {
        ScoreTable t;
        for (std::size_t i = 0; i < games.size(); ++i)
            t.Ranks.push_back(makeRankRecord("P" + std::to_string(i), games[i]));
        docs.write(LOCAL_SCORES_FILE, toJson(t).dump(indent));
    }
    std::vector<std::int64_t> scoresInTable() const {
        std::vector<std::int64_t> out;
        for (const auto& r : manager->scores().Ranks) out.push_back(r.Score);
        return out;
    }
};

// Counts completions and checks each one against what must already hold when it runs.
struct Completions {
    int calls = 0;
    bool returned = false;  // set by the test once AddScore has returned
    bool ranBeforeReturn = false;
    // Runs inside the completion, after the count has gone up, so a test can look at files or even
    // add another game at that very moment.
    std::function<void()> check;
    std::vector<engine::Subscription> answers;  // held, so every completion is heard
    ScoreManager::Completion callback() {
        // The callback keeps a pointer to this object, so a Completions must not move while an
        // answer is outstanding. A test with several sizes its vector once and does not grow it.
        return [this] {
            if (!returned) ranBeforeReturn = true;
            ++calls;
            if (check) check();
        };
    }
};

// The flag is cleared before the call and set after it, so a completion that runs inside AddScore
// itself is caught as ranBeforeReturn. The same Completions can take several games, and its count
// then adds up.
void addScore(ScoreManager& m, const std::string& name, const PublicRecord& r, Completions& c) {
    c.returned = false;
    // The answer is a subscription: dropping it would silence the completion, so it is stored for
    // as long as the Completions lives.
    c.answers.push_back(m.AddScore(name, r, c.callback()).answer);
    c.returned = true;
}

TEST_F(ScoreManagerTest, FirstGameIsStoredAndSubmittedAndTheCompletionRunsOnceAfterTheSave) {
    LeaderboardServer server;
    open(server.baseUrl());
    EXPECT_EQ(manager->Count(), 0u);

    const PublicRecord g = game(242, 185162.43);
    Completions done;
    done.check = [&] {
        // The table on disk already holds the game when the caller hears back.
        const json t = table();
        EXPECT_EQ(t["Ranks"].size(), 1u);
    };
    addScore(*manager, "Ann", g, done);
    // Nothing has been pumped yet, so the completion must still be waiting, while the checks that
    // follow find table and settings already on disk.
    EXPECT_EQ(done.calls, 0);

    const json t = table();
    ASSERT_EQ(t["Ranks"].size(), 1u);
    const json& row = t["Ranks"][0];
    EXPECT_EQ(row["Rank"], 1);
    EXPECT_EQ(row["Name"], "Ann");
    // Compared exactly and not within a tolerance: the time must survive being written to JSON and
    // read back without losing a digit.
    EXPECT_EQ(row["PlayTime"].get<double>(), 185162.43);
    EXPECT_EQ(row["Score"], 242);
    EXPECT_EQ(row["Data"], spectra::toJson(g));
    EXPECT_EQ(fileOf("settings.json")["playerName"], "Ann");
    EXPECT_EQ(settings->getPlayerName(), "Ann");
    EXPECT_EQ(manager->Count(), 1u);

    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    // Pumping on after the first completion is what makes the check for exactly one call
    // meaningful.
    pumpAWhile();
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.ranBeforeReturn);
    EXPECT_EQ(manager->pending(), 0u);
    EXPECT_TRUE(log.contains("no error, rank added"));

    // An identifier was held, so the submission went out alone.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/services/leaderboard/submitData");

    // A fresh manager reads the same table back.
    open(server.baseUrl());
    ASSERT_EQ(manager->Count(), 1u);
    EXPECT_EQ(manager->scores().Ranks[0].Data, g);
    EXPECT_EQ(manager->scores().Ranks[0].PlayTime, 185162.43);
}

TEST_F(ScoreManagerTest, SixteenthGameThatSortsLastIsDroppedButTheFileIsWrittenAndTheGameSent) {
    std::vector<PublicRecord> fifteen;
    // Scores run 1500, 1400 and so on down to 100, which fills the table to its limit of 15 in
    // ranked order. A game of 50 therefore sorts sixteenth.
    for (int i = 0; i < 15; ++i) fifteen.push_back(game(1500 - 100 * i, 60000.0 + i));
    writeTable(fifteen, 2);  // indented, so a rewrite shows in the text
    const std::string before = docs.read(LOCAL_SCORES_FILE);

    LeaderboardServer server;
    open(server.baseUrl());
    ASSERT_EQ(manager->Count(), 15u);
    const ScoreTable kept = manager->scores();

    Completions done;
    addScore(*manager, "Last", game(50, 999999.0), done);
    EXPECT_EQ(manager->scores(), kept);
    EXPECT_NE(docs.read(LOCAL_SCORES_FILE), before);
    // The content is unchanged but the text differs from before, because the save writes the table
    // anew without the indentation. That tells a rewrite from a skipped save.
    EXPECT_EQ(table(), toJson(kept));

    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    const auto sent = server.requestsTo("/services/leaderboard/submitData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0].body)["name"], "Last");

    // A game that sorts in the middle pushes out the lowest one.
    addScore(*manager, "Mid", game(1050, 1.0), done);
    ASSERT_EQ(manager->Count(), 15u);
    // 1050 lies between 1100 at index 4 and 1000, which was at index 5, so the new game takes
    // index 5. The old last row, 100, falls off and 200 becomes the last.
    EXPECT_EQ(manager->scores().Ranks[5].Name, "Mid");
    EXPECT_EQ(manager->scores().Ranks.back().Score, 200);
    EXPECT_EQ(table()["Ranks"].size(), 15u);
    // Both games were added with the same Completions, so its count reaches 2 here.
    ASSERT_TRUE(pumpUntil([&] { return done.calls == 2; }));
}

TEST_F(ScoreManagerTest, EqualScoresPutTheLongerGameFirst) {
    open("");
    Completions done;
    addScore(*manager, "short", game(100, 5000.25), done);
    addScore(*manager, "top", game(200, 1000), done);
    addScore(*manager, "long", game(100, 9000.5), done);
    addScore(*manager, "tie", game(100, 5000.25), done);  // a full tie goes below the one already there
    addScore(*manager, "low", game(7, 99999), done);

    std::vector<std::string> names;
    for (const auto& r : manager->scores().Ranks) names.push_back(r.Name);
    // Score decides first, so "low" is last despite the longest time. Among the three games of
    // 100, 9000.5 comes before 5000.25, and of the two equal ones the earlier game stays ahead.
    EXPECT_EQ(names, (std::vector<std::string>{"top", "long", "short", "tie", "low"}));
    std::vector<std::string> stored;
    const json t = table();
    for (const auto& r : t["Ranks"]) stored.push_back(r["Name"]);
    EXPECT_EQ(stored, names);
    ASSERT_TRUE(pumpUntil([&] { return done.calls == 5; }));
}

TEST_F(ScoreManagerTest, NoIdentifierAndNoNetworkKeepsTheGameLocallyAndCompletesOnce) {
    open(refusedBaseUrl(), "");
    ASSERT_EQ(settings->getDeviceId(), std::nullopt);

    Completions done;
    addScore(*manager, "Bo", game(80, 4321.5), done);
    // Checked before any pumping: the name and the table are saved by AddScore itself and do not
    // wait for the network to fail.
    EXPECT_EQ(fileOf("settings.json")["playerName"], "Bo");
    EXPECT_EQ(table()["Ranks"].size(), 1u);

    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    pumpAWhile();
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.ranBeforeReturn);
    EXPECT_EQ(settings->getDeviceId(), std::nullopt);
    // The settings file exists, because the player name was written, so this shows that no
    // identifier, not even an empty one, was stored beside it.
    EXPECT_FALSE(fileOf("settings.json").contains("deviceId"));
    EXPECT_EQ(manager->Count(), 1u);
}

TEST_F(ScoreManagerTest, WithoutAnIdentifierItIsFetchedAndStoredBeforeTheSubmissionIsSent) {
    LeaderboardServer server;
    std::optional<json> settingsAtSubmit;
    // The file is read while the service is handling the submission, which proves the order: had
    // the identifier been saved only after sending, it would be absent from this snapshot.
    server.onSubmit([&](const httplib::Request&) { settingsAtSubmit = fileOf("settings.json"); });
    open(server.baseUrl(), "", 5);

    const PublicRecord g = game(1234, 777.125);
    // A letter outside ASCII, quotes, an ampersand and angle brackets: all have to come back
    // unchanged once the body is parsed.
    const std::string name = "Zo\u00eb \"Q\" & <co>";
    Completions done;
    addScore(*manager, name, g, done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    pumpAWhile();
    EXPECT_EQ(done.calls, 1);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/services/utility/generateDeviceId?applicationId=1&market=5");
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/services/leaderboard/submitData");
    EXPECT_EQ(requests[1].contentType, "application/json");
    const json expected{{"applicationId", 1}, {"market", 5},         {"deviceId", "device-1"},
                        {"name", name},       {"category", "Daily"}, {"gameData", spectra::toJson(g)}};
    // Whole objects are compared, so a missing field, an extra one or a number sent as text fails
    // as well as a wrong value.
    EXPECT_EQ(json::parse(requests[1].body), expected);

    ASSERT_TRUE(settingsAtSubmit.has_value());
    EXPECT_EQ((*settingsAtSubmit)["deviceId"], "device-1");
    EXPECT_EQ(settings->getDeviceId(), "device-1");

    // From now on the stored identifier is used and nothing more is asked for.
    addScore(*manager, "Ann", game(5, 1), done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls == 2; }));
    const auto later = server.requests();
    // Two requests from the first game and one from the second: no further identifier was asked
    // for.
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[2].target, "/services/leaderboard/submitData");
    EXPECT_EQ(json::parse(later[2].body)["deviceId"], "device-1");
}

TEST_F(ScoreManagerTest, ThePlatformsOwnIdentifierIsReplacedByOneTheServiceIssues) {
    LeaderboardServer server;
    manager.reset();
    // Built by hand instead of through open, because the settings need the platform's identifier
    // as their last argument. That identifier does not count as issued by the service, so the
    // manager asks for one before it submits.
    settings = std::make_unique<GameSettings>(files, credentials, log, "platform-id");
    manager = std::make_unique<ScoreManager>(files, *settings, *http, 2, server.baseUrl(), log);
    Completions done;
    addScore(*manager, "Pat", game(3, 3), done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    const auto sent = server.requestsTo("/services/leaderboard/submitData");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0].body)["deviceId"], "device-1");
    EXPECT_TRUE(settings->deviceIdIssued());
}

TEST_F(ScoreManagerTest, ANewGameIsDealtByTheServiceOrOnTheDevice) {
    const struct {
        const char* what;
        LeaderboardServer::Reply reply;
        std::optional<std::uint64_t> seed;
    } cases[] = {
        {"a deal", {200, "", false}, 0x0123456789abcdefull},
        {"a full hour", {429, R"({"Error":"this device has had its deals for the hour"})", false}, std::nullopt},
        {"no seed", {200, R"({"Seed":"12"})", false}, std::nullopt},
        {"not JSON", {200, "Seed", false}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardServer server;
        server.answerDealWith(c.reply);
        open(server.baseUrl(), "");
        // The outer optional tells whether the callback has run, the inner one whether it brought
        // a seed. With a single optional, a refused deal would look the same as no answer yet.
        std::optional<std::optional<std::uint64_t>> dealt;
        // The returned handle is kept in a variable until the answer is in, as with the handle
        // AddScore returns.
        const auto asked = manager->RequestDeal([&](std::optional<std::uint64_t> seed) { dealt = seed; });
        ASSERT_TRUE(pumpUntil([&] { return dealt.has_value(); }));
        EXPECT_EQ(*dealt, c.seed);
        // The device id came first, and the deal is asked for it.
        const auto requests = server.requestsTo("/services/leaderboard/newDeal");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(json::parse(requests[0].body), (json{{"applicationId", 1}, {"deviceId", "device-1"}}));
    }
    // Without a service nothing is asked and the game deals on the device.
    open("");
    std::optional<std::optional<std::uint64_t>> dealt;
    const auto none = manager->RequestDeal([&](std::optional<std::uint64_t> seed) { dealt = seed; });
    // No pump comes before this check: without a service address the callback runs before
    // RequestDeal returns, and the handle is empty. AddScore differs, as its completion waits for
    // a pump even then.
    ASSERT_TRUE(dealt.has_value());
    EXPECT_FALSE(none);
    EXPECT_EQ(*dealt, std::nullopt);
}

TEST_F(ScoreManagerTest, AnUnusableIdentifierReplyEndsTheSubmissionAndStoresNothing) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const std::vector<Case> cases{
        {"not JSON", 200, "DeviceId=abc"},
        {"truncated", 200, R"({"DeviceId": )"},
        {"an array", 200, R"(["abc"])"},
        {"no DeviceId", 200, R"({"Id":"abc"})"},
        {"a number", 200, R"({"DeviceId":42})"},
        {"empty text", 200, R"({"DeviceId":""})"},
        {"null", 200, R"({"DeviceId":null})"},
        {"a server error", 500, R"({"DeviceId":"abc"})"},
        {"not found", 404, R"({"DeviceId":"abc"})"},
    };
    // The service's own refusal is its answer; anything else may be a portal or a busy service.
    for (const auto& c : cases) {
        // Every case ends the same way for the player, with one completion and the game in the
        // local table. The cases differ only in whether the game is kept for another try.
        SCOPED_TRACE(c.what);
        LeaderboardServer server;
        server.answerIdentifierWith({c.status, c.body, false});
        open(server.baseUrl(), "");
        Completions done;
        addScore(*manager, "Cy", game(10, 10), done);
        ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
        pumpAWhile(50ms);
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(settings->getDeviceId(), std::nullopt);
        EXPECT_TRUE(server.requestsTo("/services/leaderboard/submitData").empty());
        // Exactly one question: a bad reply is not followed by another attempt within the same
        // submission.
        EXPECT_EQ(server.requestsTo("/services/utility/generateDeviceId").size(), 1u);
        EXPECT_EQ(manager->Count(), 1u);
        // Of these cases only 404 is taken as a final refusal. A 200 with an unusable body and a
        // 500 both leave the game in the file of unsent ones.
        EXPECT_EQ(holdsUnsent(), c.status != 404);
        // The folder is shared by all cases. An empty table file reads as no games, so the count
        // is 1 again next time, and a kept game left behind would be sent by the next manager.
        docs.write(LOCAL_SCORES_FILE, "");
        forgetUnsent();
    }
}

TEST_F(ScoreManagerTest, AnyReplyToTheSubmissionCompletesItOnceAndOnlyTryLaterRepliesKeepTheGame) {
    for (int status : {200, 201, 400, 422, 302, 429, 500, 503}) {
        SCOPED_TRACE(status);
        LeaderboardServer server;
        // The same HTML body goes with each status, so the status alone decides: under 200 it
        // still counts as taken.
        server.answerSubmissionWith({status, "<html>not for us</html>", false});
        open(server.baseUrl());
        std::optional<SubmitAnswer> heard;
        int calls = 0;
        // The Answered form hands the completion the answer itself. The result is held in a
        // variable because it carries the subscription.
        auto submitted = manager->AddScore("Di", game(20, 20), ScoreManager::Answered([&](const SubmitAnswer& a) {
                                               heard = a;
                                               ++calls;
                                           }));
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
        pumpAWhile(50ms);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(server.requests().size(), 1u);
        // Within this list that means 302, 429, 500 and 503. The other four, 200, 201, 400 and
        // 422, settle the matter, and the game is not kept.
        const bool later = status == 302 || status >= 429;
        EXPECT_EQ(heard->kept, later);
        EXPECT_EQ(holdsUnsent(), later);
        EXPECT_EQ(manager->unsent(), later ? 1u : 0u);
        // The body is logged only for a final answer, so the log of a game that will be sent again
        // stays free of whatever page a busy service or portal returned.
        EXPECT_EQ(log.contains("<html>not for us</html>"), !later);
        log.clearLines();
        forgetUnsent();
    }
}

// Kept while the service says to try later, sent again on the manager's clock with a growing wait, and
// once the service has answered never again.
TEST_F(ScoreManagerTest, AGameTheServiceCouldNotTakeIsSentAgainUntilItAnswersThenNeverAgain) {
    LeaderboardServer server;
    server.answerSubmissionWith({503, "busy", false});
    open(server.baseUrl());
    const PublicRecord g = game(321, 4567.25);
    Completions done;
    addScore(*manager, "Flo", g, done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    const auto sent = [&] { return server.requestsTo("/services/leaderboard/submitData").size(); };
    // The kept entry holds the name and the full game, which is all that a later run needs to
    // build the submission again.
    const json kept = fileOf(UNSENT_SCORES_FILE);
    ASSERT_EQ(kept["Games"].size(), 1u);
    EXPECT_EQ(kept["Games"][0]["Name"], "Flo");
    EXPECT_EQ(kept["Games"][0]["GameData"], spectra::toJson(g));
    EXPECT_EQ(manager->untilRetry(), FIRST_RETRY_MS);

    // One millisecond short of the wait. Real time passes in the pumping below, but the manager
    // goes by clockMs alone and so must not send.
    clockMs = FIRST_RETRY_MS - 1;
    pumpAWhile(100ms);
    EXPECT_EQ(sent(), 1u) << "sent again before its wait";
    clockMs = FIRST_RETRY_MS;
    // The server counts a request on arrival, before its reply is handled here. Waiting for
    // pending to reach 0 as well makes sure the new wait has been set before it is checked.
    ASSERT_TRUE(pumpUntil([&] { return sent() == 2 && manager->pending() == 0; }));
    // Still busy: the wait doubles.
    EXPECT_EQ(manager->untilRetry(), 2 * FIRST_RETRY_MS);
    // Again one millisecond short, now of the doubled wait. The single step after the answer is
    // changed to 200 then completes it.
    clockMs += 2 * FIRST_RETRY_MS - 1;
    pumpAWhile(100ms);
    EXPECT_EQ(sent(), 2u);

    server.answerSubmissionWith({200, R"({"Accepted":true,"Rank":1})", false});
    clockMs += 1;
    ASSERT_TRUE(pumpUntil([&] { return !holdsUnsent(); }));
    EXPECT_EQ(manager->unsent(), 0u);
    EXPECT_EQ(manager->untilRetry(), std::nullopt);
    // A jump far past the longest wait: if any retry were still scheduled it would go out now, and
    // the count would pass 3, which is the first try plus two repeats.
    clockMs += 10 * LAST_RETRY_MS;
    pumpAWhile();
    ASSERT_EQ(sent(), 3u);
    EXPECT_EQ(done.calls, 1) << "only the first try answers the game-over screen";
    for (const auto& request : server.requestsTo("/services/leaderboard/submitData")) {
        const json body = json::parse(request.body);
        EXPECT_EQ(body["name"], "Flo");
        EXPECT_EQ(body["gameData"], spectra::toJson(g)) << "the service knows a game sent again by its body";
    }
    // Three submissions but one local row: sending again does not go through the ranking.
    EXPECT_EQ(manager->Count(), 1u);
}

// What the next run finds: a game submitted with no service, or cut off on its way when the game
// closed, goes at its first pump; entries the game cannot read are set aside, the rest sent.
TEST_F(ScoreManagerTest, KeptGamesGoFromTheNextRun) {
    open(refusedBaseUrl());
    Completions done;
    addScore(*manager, "Gil", game(50, 500), done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }));
    EXPECT_TRUE(holdsUnsent());

    {
        LeaderboardServer server;
        // The reply is held back, so the request arrives but its answer does not, which is the
        // state of a game closed in the middle of sending.
        server.answerSubmissionWith({200, "", true});  // held: the game closes before the answer
        open(server.baseUrl());
        // No AddScore is called here. The request comes from the file alone, read by the new
        // manager and sent as it is pumped.
        ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("/services/leaderboard/submitData").size() == 1; }));
        // The manager goes before the reply is released, so it cannot hear it and must leave the
        // game on disk. The price is that the service may receive the same game twice.
        manager.reset();
        server.release();
    }
    ASSERT_TRUE(holdsUnsent());

    // A second game kept beside the first, and an entry no game wrote.
    json kept = fileOf(UNSENT_SCORES_FILE);
    // The file is edited while no manager exists, so nothing can write over the change before the
    // next open reads it.
    kept["Games"].push_back({{"Name", "Hal"}, {"GameData", spectra::toJson(game(60, 600))}});
    kept["Games"].push_back({{"Name", 7}, {"GameData", "no"}});
    docs.write(UNSENT_SCORES_FILE, kept.dump());
    LeaderboardServer server;
    open(server.baseUrl());
    // Gil and Hal are readable. The third entry has a number as its name and is left out, and a
    // copy of the file is set aside.
    EXPECT_EQ(manager->unsent(), 2u);
    EXPECT_TRUE(std::filesystem::exists(docs / "unsentScores.unreadable.json"));
    ASSERT_TRUE(pumpUntil([&] { return !holdsUnsent(); }));
    const auto sent = server.requestsTo("/services/leaderboard/submitData");
    // The clock stays at 0 throughout, so the second game cannot have waited out a retry delay:
    // the first answer releases it.
    ASSERT_EQ(sent.size(), 2u) << "the second goes as soon as the first is answered";
    EXPECT_EQ(json::parse(sent[0].body)["name"], "Gil");
    EXPECT_EQ(json::parse(sent[1].body)["name"], "Hal");
    EXPECT_EQ(manager->Count(), 1u) << "a game sent again is not ranked into the local table again";

    // A file that is no list of games is moved aside whole, and nothing is sent.
    docs.write(UNSENT_SCORES_FILE, "[1, 2");
    open(server.baseUrl());
    EXPECT_EQ(manager->unsent(), 0u);
    EXPECT_FALSE(holdsUnsent());
    // The first file set aside keeps its name and the next takes the number 2, so neither is
    // written over.
    EXPECT_TRUE(std::filesystem::exists(docs / "unsentScores.unreadable.2.json"));
}

TEST(SubmitAnswer, OnlyAnUnreachedOrBusyServiceIsWorthAskingAgain) {
    const std::vector<std::tuple<bool, long, bool>> cases{
        {true, 0, true},     {false, 0, true},     {false, 200, false}, {false, 204, false},
        {false, 302, true},  {false, 400, false},  {false, 404, false}, {false, 408, true},
        {false, 422, false}, {false, 429, true},   {false, 500, true},  {false, 503, true},
    };
    // Worth another try are a transfer that failed, a status of 0, the redirect, 408, 429 and the
    // 5xx rows. The remaining 2xx and 4xx rows are answers, and asking again would only bring the
    // same one.
    for (const auto& [error, status, again] : cases) {
        engine::HttpResponse reply;
        reply.isError = error;
        reply.status = status;
        EXPECT_EQ(worthAskingAgain(reply), again) << error << " " << status;
    }
}

TEST_F(ScoreManagerTest, SlowRepliesTimeOutAndStillCompleteOnce) {
    useHttpTimeout(300ms);
    // The identifier case must come first: it stores no identifier, so the second round starts
    // without one too and gets it from a quick reply before its submission stalls.
    for (const bool slowIdentifier : {true, false}) {
        SCOPED_TRACE(slowIdentifier ? "identifier" : "submission");
        LeaderboardServer server;
        if (slowIdentifier) {
            server.answerIdentifierWith({200, "", true});
        } else {
            server.answerSubmissionWith({200, "", true});
        }
        open(server.baseUrl(), "");
        Completions done;
        addScore(*manager, "Ed", game(30, 30), done);
        ASSERT_TRUE(pumpUntil([&] { return done.calls > 0; }, 5s));
        // The late reply is let go only after the timeout has completed the game, and the pumping
        // that follows would show it being counted a second time.
        server.release();
        pumpAWhile();
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(manager->pending(), 0u);
        // Timed out while asking: nothing sent or stored. Timed out while sending: the id was kept.
        EXPECT_EQ(server.requestsTo("/services/leaderboard/submitData").size(), slowIdentifier ? 0u : 1u);
        EXPECT_EQ(settings->getDeviceId().has_value(), !slowIdentifier);
        EXPECT_EQ(manager->Count(), 1u);
        EXPECT_TRUE(holdsUnsent()) << "a reply that never came is no answer";
        // Both rounds share one folder, so table, settings and unsent games are cleared to start
        // the next round without rows, identifier or anything to send.
        docs.write(LOCAL_SCORES_FILE, "");
        docs.write("settings.json", "");
        forgetUnsent();
    }
}

TEST_F(ScoreManagerTest, SeveralSubmissionsInFlightEachCompleteOnceUnderOneIdentifier) {
    LeaderboardServer server;
    open(server.baseUrl(), "");
    // Sized once and not grown afterwards, because each callback points at its own element and a
    // reallocation would leave those pointers dangling.
    std::vector<Completions> done(4);
    for (std::size_t i = 0; i < done.size(); ++i) {
        addScore(*manager, "G" + std::to_string(i),
                 game(static_cast<int>(100 + i), 1000.0 * static_cast<double>(i)), done[i]);
    }
    // A submission counts as pending from the moment it is added, so all four are here although
    // each is still asking for its identifier.
    EXPECT_EQ(manager->pending(), 4u);
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& d : done) {
            if (d.calls == 0) return false;
        }
        return true;
    }));
    pumpAWhile();
    for (auto& d : done) {
        EXPECT_EQ(d.calls, 1);
        EXPECT_FALSE(d.ranBeforeReturn);
    }
    EXPECT_EQ(manager->pending(), 0u);

    // Every submission asked (none held an id yet), but they all went out under the first one stored.
    EXPECT_EQ(server.requestsTo("/services/utility/generateDeviceId").size(), 4u);
    const auto sent = server.requestsTo("/services/leaderboard/submitData");
    ASSERT_EQ(sent.size(), 4u);
    const auto stored = settings->getDeviceId();
    ASSERT_TRUE(stored.has_value());
    std::vector<std::string> names;
    for (const auto& s : sent) {
        const json body = json::parse(s.body);
        // Four identifiers were issued, but each submission reads the stored one when it is sent,
        // so the later replies do not split the games between different devices.
        EXPECT_EQ(body["deviceId"], *stored);
        names.push_back(body["name"]);
    }
    // Requests in flight together can arrive in any order, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"G0", "G1", "G2", "G3"}));
    EXPECT_EQ(manager->Count(), 4u);
}

TEST_F(ScoreManagerTest, WithNoServiceAddressNothingIsSentAndTheCompletionWaitsForThePump) {
    open("");
    Completions done;
    addScore(*manager, "Fi", game(40, 40), done);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(http->pending(), 0u);
    EXPECT_EQ(table()["Ranks"].size(), 1u);
    // Nothing goes to the network, yet the completion still waits for a pump, so callers see the
    // same order with and without a service. The second pump shows that it is not run again.
    manager->pump();
    EXPECT_EQ(done.calls, 1);
    manager->pump();
    EXPECT_EQ(done.calls, 1);

    // A completion that submits again is not finished within the same pump.
    Completions second;
    Completions first;
    // The completion adds a game while the manager is in the middle of its pump. That new game has
    // to wait for the next pump, otherwise a completion that keeps submitting would hold up the
    // app loop for good.
    first.check = [&] { addScore(*manager, "again", game(1, 1), second); };
    addScore(*manager, "Fi", game(40, 40), first);
    manager->pump();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    manager->pump();
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.ranBeforeReturn);
}

// A manager that goes takes its requests with it: the transfer stops and nothing answers.
TEST_F(ScoreManagerTest, AManagerThatGoesStopsItsRequests) {
    LeaderboardServer server;
    server.answerSubmissionWith({200, "", true});
    open(server.baseUrl());
    Completions done;
    addScore(*manager, "Gus", game(50, 50), done);
    // Waiting until the server has the request makes sure the transfer is really under way when
    // the manager is destroyed, and not still queued.
    ASSERT_TRUE(pumpUntil([&] { return !server.requests().empty(); }));
    EXPECT_EQ(http->pending(), 1u);
    manager.reset();
    EXPECT_EQ(http->pending(), 0u);
    // The reply is released only once nobody is left to hear it. A completion running now would be
    // acting for a manager that no longer exists.
    server.release();
    pumpAWhile();
    EXPECT_EQ(done.calls, 0);
}

// Letting the answer go drops only the completion: the game still reaches the service.
TEST_F(ScoreManagerTest, ALetGoAnswerStillSendsTheGame) {
    LeaderboardServer server;
    open(server.baseUrl());
    int calls = 0;
    auto submitted = manager->AddScore("Hal", game(60, 60), [&] { ++calls; });
    // Saving and sending are separate results: stored reports the local table at once, before any
    // reply.
    EXPECT_TRUE(submitted.stored);
    submitted.answer.reset();
    // The completion has been dropped and cannot signal the end, so the test waits on the
    // manager's own count of submissions.
    ASSERT_TRUE(pumpUntil([&] { return manager->pending() == 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestsTo("/services/leaderboard/submitData").size(), 1u);
}

TEST_F(ScoreManagerTest, AStoreThatCannotBeWrittenKeepsTheGameInMemoryAndStillCompletes) {
    // A plain file stands where the folder should be, so nothing can be created below it and every
    // save fails, whichever user runs the test.
    docs.write("not-a-folder", "x");
    FileManager broken{docs / "not-a-folder", docs.path(), log};
    settings = std::make_unique<GameSettings>(broken, credentials, log, "held-device");
    manager = std::make_unique<ScoreManager>(broken, *settings, *http, 2, "", log);
    Completions done;
    addScore(*manager, "Max", game(77, 77), done);
    EXPECT_TRUE(log.contains("Unable to save the file: localScores.json"));
    // The failed save is logged but does not undo the ranking, so the game stays visible for the
    // rest of this run.
    ASSERT_EQ(manager->Count(), 1u);
    EXPECT_EQ(manager->scores().Ranks[0].Name, "Max");
    manager->pump();
    EXPECT_EQ(done.calls, 1);
}

TEST_F(ScoreManagerTest, DeleteRemovesTheFileAndEmptiesTheTable) {
    // An empty identifier keeps open from storing one, so no settings file appears and the folder
    // can be checked for being empty after Delete.
    open("", "");
    manager->Delete();
    EXPECT_FALSE(std::filesystem::exists(docs / LOCAL_SCORES_FILE));
    EXPECT_TRUE(std::filesystem::is_empty(docs.path()));
    EXPECT_EQ(manager->Count(), 0u);

    Completions done;
    addScore(*manager, "Hal", game(60, 60), done);
    addScore(*manager, "Ida", game(70, 70), done);
    ASSERT_EQ(manager->Count(), 2u);
    manager->Delete();
    EXPECT_FALSE(std::filesystem::exists(docs / LOCAL_SCORES_FILE));
    EXPECT_EQ(manager->Count(), 0u);
    EXPECT_TRUE(manager->scores().Ranks.empty());
    // A fresh manager reads only what is on disk, so this shows that the rows were not merely
    // cleared in memory.
    open("");
    EXPECT_EQ(manager->Count(), 0u);
}

TEST_F(ScoreManagerTest, ATableFileOfTheWrongShapeReadsAsEmpty) {
    // Eight kinds of damage, from an empty file to JSON cut off in the middle. Each round writes
    // over the table that the round before saved.
    for (const char* text :
         {"", "not json", "[]", "{}", R"({"Ranks":5})", R"({"Ranks":{"0":1}})", "null", "{\"Ranks\":["}) {
        SCOPED_TRACE(text);
        docs.write(LOCAL_SCORES_FILE, text);
        open("");
        EXPECT_EQ(manager->Count(), 0u);
        Completions done;
        addScore(*manager, "Jo", game(9, 9), done);
        // A single row: the new game starts a proper table and nothing of the damaged text is
        // carried over.
        EXPECT_EQ(table()["Ranks"].size(), 1u);
        EXPECT_EQ(table()["Ranks"][0]["Name"], "Jo");
    }
    // Each file as it was, kept under a name of its own.
    EXPECT_EQ(docs.read("localScores.unreadable.json"), "");
    // The plain name went to the first text, the empty one, and the numbers start at 2, so the
    // eighth text is under 8.
    EXPECT_EQ(docs.read("localScores.unreadable.8.json"), "{\"Ranks\":[");
}

TEST_F(ScoreManagerTest, RowsOfTheWrongShapeAreDroppedAndTheRestKept) {
    const json good = toJson(makeRankRecord("good", game(300, 3000)));
    const json other = toJson(makeRankRecord("other", game(100, 1000)));
    // Copies the good row and replaces a single field, so each such row can only be dropped for
    // that one reason.
    auto with = [&](const char* key, json value) {
        json row = good;
        row[key] = std::move(value);
        return row;
    };
    json badData = good;
    badData["Data"].erase("Statistics");
    json rows = json::array({good, 7, "row", json::object(), with("Name", 5), with("PlayTime", "long"),
                             with("PlayTime", -1), with("Score", 1.5), with("Score", -3), with("Data", "x"),
                             badData, other});
    docs.write(LOCAL_SCORES_FILE, json{{"Ranks", rows}}.dump());
    open("");
    ASSERT_EQ(manager->Count(), 2u);
    EXPECT_EQ(manager->scores().Ranks[0].Name, "good");
    EXPECT_EQ(manager->scores().Ranks[1].Name, "other");
    // Twelve rows go in, and the first and last are good. The ten between them are a number, a
    // text, an empty object, six rows with one bad field and one whose game has no statistics.
    EXPECT_TRUE(log.contains("High-score rows left out as unreadable: 10"));

    // The rows left out are kept aside before any save could write the table without them; the
    // table is then the readable rows, so the next start keeps no second copy.
    const std::string original = json{{"Ranks", rows}}.dump();
    EXPECT_EQ(docs.read("localScores.unreadable.json"), original);
    // The table on disk was already rewritten while loading, before any game was added.
    EXPECT_EQ(table()["Ranks"].size(), 2u);
    Completions done;
    addScore(*manager, "Jo", game(200, 2000), done);
    open("");
    // The two readable rows and the new game. The file has no bad rows any more, so this start has
    // nothing to set aside and the first copy stays as it was.
    EXPECT_EQ(manager->Count(), 3u);
    EXPECT_EQ(docs.read("localScores.unreadable.json"), original);
    EXPECT_FALSE(std::filesystem::exists(docs / "localScores.unreadable.2.json"));
}

TEST_F(ScoreManagerTest, SubmittedGamesComeBackInTheServiceTopList) {
    LeaderboardServer server;
    open(server.baseUrl());
    Completions done;
    addScore(*manager, "Kim", game(900, 185162), done);
    addScore(*manager, "Lu", game(950, 1000), done);
    ASSERT_TRUE(pumpUntil([&] { return done.calls == 2; }));

    std::optional<engine::HttpResponse> reply;
    // Asked directly through the client, since the manager does not take part in reading the list.
    // The shared pumpUntil drives the client, and the handle is held until the reply is in.
    const auto request =
        http->get(server.site() + "/services/leaderboard/gettop100?applicationid=1&category=Daily&pid=123456789",
                  {}, [&](const engine::HttpResponse& r) { reply = r; });
    ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    ASSERT_FALSE(reply->isError);
    const json list = json::parse(reply->body);
    EXPECT_EQ(list["Category"], 1);
    ASSERT_EQ(list["Ranks"].size(), 2u);
    // Lu was added after Kim but has 950 against 900, so the service has ranked the games and not
    // just listed them as they came.
    EXPECT_EQ(list["Ranks"][0]["Name"], "Lu");
    EXPECT_EQ(list["Ranks"][1]["Score"], 900);
    EXPECT_EQ(list["Ranks"][1]["PlayTime"], 185162.0);
    EXPECT_EQ(server.requests().back().target,
              "/services/leaderboard/gettop100?applicationid=1&category=Daily&pid=123456789");
}

TEST(MarketCode, FollowsTheFamilyOfTheDevice) {
    // Names are matched exactly: "Android" gives 1 while "android" falls to the default of 2, like
    // the empty name and Linux.
    const std::vector<std::pair<std::string, int>> cases{
        {"Kindle Fire", 5}, {"Nook", 6},  {"Android", 1}, {"iOS", 2},
        {"iPad", 2},        {"Linux", 2}, {"", 2},        {"android", 2}};
    for (const auto& [platform, code] : cases) EXPECT_EQ(marketCode(platform), code) << platform;
}

// The first source that is present wins, even if it is empty. A null environment pointer means the
// variable is not set and passes the choice on to the build's address, while an empty one ends the
// search with no service.
TEST(ServiceSite, OptionThenEnvironmentThenBuild) {
    EXPECT_EQ(chooseServiceSite("http://opt", "http://env", "http://build"), "http://opt");
    EXPECT_EQ(chooseServiceSite("", "http://env", "http://build"), "");  // an empty option turns sending off
    EXPECT_EQ(chooseServiceSite(std::nullopt, "http://env", "http://build"), "http://env");
    EXPECT_EQ(chooseServiceSite(std::nullopt, "", "http://build"), "");
    EXPECT_EQ(chooseServiceSite(std::nullopt, nullptr, "http://build"), "http://build");
    EXPECT_EQ(chooseServiceSite(std::nullopt, nullptr, ""), "");

    // This changes the environment of the whole test process, so it is removed again below, both
    // for other tests and because the last check needs the variable to be absent.
    ASSERT_EQ(::setenv(SERVICE_URL_ENVIRONMENT, "http://from-env", 1), 0);
    EXPECT_EQ(resolveServiceSite(std::nullopt), "http://from-env");
    EXPECT_EQ(resolveServiceSite("http://from-option"), "http://from-option");
    ASSERT_EQ(::unsetenv(SERVICE_URL_ENVIRONMENT), 0);
    // The address depends on how the program was built, so it is compared with the function that
    // supplies it and not with a fixed text.
    EXPECT_EQ(resolveServiceSite(std::nullopt), buildServiceSite());
}

// All trailing slashes go before the path is added, so two of them do not end up in the middle of
// the address. A site of "/" is then empty and counts as no service.
TEST(ServiceSite, BaseUrlIsTheSiteAndServicesOrNothing) {
    EXPECT_EQ(serviceBaseUrl("https://example.net"), "https://example.net/services/");
    EXPECT_EQ(serviceBaseUrl("https://example.net//"), "https://example.net/services/");
    EXPECT_EQ(serviceBaseUrl(""), "");
    EXPECT_EQ(serviceBaseUrl("/"), "");
}

// What the game reads of a submission's answer: the place of a game of today's deal, and nothing
// from a reply it cannot trust.
TEST(SubmitAnswer, ThePlaceOnTheDaysListIsReadOnlyFromAGoodReply) {
    // Each optional field stands for a value that may be missing, so an unreadable one gives
    // nothing and does not become 0, which is a real value here: the place of a game that was not
    // ranked.
    struct Case {
        const char* name;
        bool succeeded;
        const char* body;
        bool answered;
        std::optional<int> rank;
        std::optional<int> players;
        std::optional<bool> verified;
    };
    const Case cases[] = {
        // As the service answers a game of today's deal.
        {"ranked", true,
         R"({"Accepted": true, "Rank": 4, "Verified": true, "Day": "2026-12-24", "DailyRank": 3, "DailyPlayers": 17})",
         true, 3, 17, true},
        {"did not replay", true,
         R"({"Accepted": true, "Rank": 4, "Verified": false, "VerifyReason": "word 2: ...", "Day": "2026-12-24", "DailyRank": 0, "DailyPlayers": 5})",
         true, 0, 5, false},
        {"not ranked", true, R"({"DailyRank": 0})", true, 0, std::nullopt, std::nullopt},
        // A service from before the replay.
        {"no day", true, R"({"Accepted": true, "Rank": 4})", true, std::nullopt, std::nullopt, std::nullopt},
        {"wrong types", true, R"({"DailyRank": "3", "DailyPlayers": 2.5, "Verified": 1})", true, std::nullopt,
         std::nullopt, std::nullopt},
        {"negative", true, R"({"DailyRank": -1, "DailyPlayers": -4})", true, std::nullopt, std::nullopt,
         std::nullopt},
        {"not json", true, "<html>", true, std::nullopt, std::nullopt, std::nullopt},
        {"not an object", true, "[3]", true, std::nullopt, std::nullopt, std::nullopt},
        {"refused", false, R"({"DailyRank": 3, "Verified": true})", false, std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // answered follows the first argument alone: a successful reply with an unreadable body is
        // still an answer, only without details. When it is false, even a well-formed body is
        // ignored, as the refused row shows.
        const SubmitAnswer answer = parseSubmitAnswer(c.succeeded, c.body);
        EXPECT_EQ(answer.answered, c.answered);
        EXPECT_EQ(answer.dailyRank, c.rank);
        EXPECT_EQ(answer.dailyPlayers, c.players);
        EXPECT_EQ(answer.verified, c.verified);
    }
}

TEST_F(ScoreManagerTest, TheCompletionHearsTheServicesAnswerOrThatThereWasNone) {
    LeaderboardServer server;
    server.answerSubmissionWith({200, R"({"Status":"Success","DailyRank":2,"DailyPlayers":9})"});
    open(server.baseUrl());
    std::optional<SubmitAnswer> heard;
    // One callback serves all three submissions and writes to the same variable, which is why
    // heard is reset before each new game: otherwise the wait would end at once on the old answer.
    const auto hear = ScoreManager::Answered([&](const SubmitAnswer& a) { heard = a; });
    auto submitted = manager->AddScore("Ada", game(242, 1000), hear);
    ASSERT_TRUE(pumpUntil([&] { return heard.has_value(); }));
    EXPECT_TRUE(heard->answered);
    EXPECT_EQ(heard->dailyRank, 2);
    EXPECT_EQ(heard->dailyPlayers, 9);

    // A refused submission and a service that cannot be reached give no answer to read.
    server.answerSubmissionWith({500, R"({"DailyRank":1})"});
    heard.reset();
    submitted = manager->AddScore("Ada", game(243, 1000), hear);
    ASSERT_TRUE(pumpUntil([&] { return heard.has_value(); }));
    EXPECT_FALSE(heard->answered);
    EXPECT_FALSE(heard->dailyRank);
    // The same result without any reply: the completion still runs, and it reports that nothing
    // was answered.
    open(refusedBaseUrl());
    heard.reset();
    submitted = manager->AddScore("Ada", game(244, 1000), hear);
    ASSERT_TRUE(pumpUntil([&] { return heard.has_value(); }));
    EXPECT_FALSE(heard->answered);
}

}  // namespace
}  // namespace spectra::services
