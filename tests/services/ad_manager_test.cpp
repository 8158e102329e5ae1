// The advert manager against a real ad configuration service on loopback: the request as the service
// receives it, the row of parameters each device asks with, the banner driven from the first unit of
// the reply, and every reply that leaves the game without adverts.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording_ad_facility.h"
#include "support/ad_server.h"
#include "support/refused_port.h"

namespace spectra::services {
namespace {

using spectra::test::AdServer;
using testing::RecordingAdFacility;
using Calls = std::vector<std::string>;
using namespace std::chrono_literals;

// Compared whole with the target the service received, so the order of the parameters counts as
// well as their values.
constexpr const char* ANDROID_REQUEST =
    "/services/ads/getadnetworkbydevice?appid=1&market=androidappstore&devicetype=phone";

// The same shape of base address as a working service has, so in tests using it only the
// connection itself goes wrong.
std::string refusedBaseUrl() {
    return test::refusedSite() + "/services/";
}

// A failed EXPECT does not leave the function, so an unknown name must still return something: the
// test fails with the name in its message and goes on with default facts instead of reading an
// empty optional.
engine::DeviceFacts profile(const std::string& name) {
    auto facts = engine::deviceProfile(name);
    EXPECT_TRUE(facts) << name;
    return facts.value_or(engine::DeviceFacts{});
}

// The manager is declared last and so destroyed first, while the client, log and recording
// facility it was built with still exist. Keep that order when adding members.
class AdManagerTest : public ::testing::Test {
  protected:
    AdServer server;
    DebugLog log;
    engine::HttpClient http;
    RecordingAdFacility ads;
    std::unique_ptr<AdManager> manager;

    // Capture starts before any manager exists, so whatever a manager logs from its construction
    // on can be found by the checks.
    void SetUp() override { log.startCapture(); }
    // The new manager is built before the assignment destroys the old one, so for a moment both
    // share the client, log and facility. Without an origin the banner goes to 0 0.
    void open(const std::string& baseUrl, AdManager::ScreenOrigin origin = {}) {
        manager = std::make_unique<AdManager>(http, baseUrl, log, ads, std::move(origin));
    }
    // Pumps as the app loop does until every request has been answered.
    void settle() {
        // A failed ASSERT in a helper leaves only the helper, so the test body still runs on after
        // a timeout and may report follow-on failures.
        ASSERT_TRUE(spectra::test::pumpUntil(http, [this] { return http.pending() == 0; }));
    }
    // The answer is set before init sends the request, and settle runs last, so on return the
    // reply has been handled and the manager is either configured or has given up.
    void configureWith(const std::string& body, int status = 200) {
        server.answerWith(status, body);
        open(server.baseUrl());
        manager->init(1, "androidappstore", "phone");
        settle();
    }
};

TEST(AdRequestTest, EachDeviceAsksWithItsRowAndTheDesktopAsksNothing) {
    const AdRequest android{1, "androidappstore", "phone"};
    const struct {
        const char* profile;
        std::optional<AdRequest> request;
    } cases[] = {
        {"android", android},
        {"android-tall", android},
        {"kindle-fire", android},
        {"nook", android},
        {"ipad", AdRequest{1, "itunesappstore", "ipad"}},
        {"iphone", AdRequest{1, "itunesappstore", "phone"}},
        {"iphone5", AdRequest{1, "itunesappstore", "phone"}},
        {"desktop", std::nullopt},
        {"browser", std::nullopt},
    };
    // The whole optional is compared, so the two rows with nullopt pass only when no request is
    // made at all, not when one with empty values is.
    for (const auto& c : cases) EXPECT_EQ(adRequestFor(profile(c.profile)), c.request) << c.profile;
    // Every profile the desktop offers is in the table above.
    EXPECT_EQ(engine::deviceProfileNames().size(), std::size(cases));
}

// Settling after each call keeps one request in flight at a time, so the order of received is the
// order of the calls and the indexes below are reliable.
TEST_F(AdManagerTest, TheServiceReceivesTheRequestLineAndHeaderOfTheDevice) {
    open(server.baseUrl());
    manager->initForDevice(profile("kindle-fire"));
    settle();
    manager->initForDevice(profile("ipad"));
    settle();
    // Query values go out encoded, so an odd value stays one value.
    manager->init(7, "a b&c=d", "x/y?");
    settle();

    const auto received = server.received();
    // Fatal on purpose: the checks below index entries 0 to 2, which would read past the end if a
    // request were missing.
    ASSERT_EQ(received.size(), 3u);
    for (const auto& r : received) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.contentType, "application/json");
    }
    EXPECT_EQ(received[0].target, ANDROID_REQUEST);
    EXPECT_EQ(received[1].target,
              "/services/ads/getadnetworkbydevice?appid=1&market=itunesappstore&devicetype=ipad");
    // In the market value the space becomes %20, & becomes %26 and = becomes %3D. Left as they
    // are, the & would end the value at "a b" and start a parameter named c.
    EXPECT_EQ(received[2].target,
              "/services/ads/getadnetworkbydevice?appid=7&market=a%20b%26c%3Dd&devicetype=x%2Fy%3F");
}

// Two separate reasons for silence: the desktop has no request row even with a service at hand,
// and the Android profile has a row but an empty base address.
TEST_F(AdManagerTest, NoRequestFromTheDesktopOrWithoutAServiceAddress) {
    open(server.baseUrl());
    manager->initForDevice(profile("desktop"));
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_TRUE(log.contains("No adverts on Linux"));

    open("");
    manager->initForDevice(profile("android"));
    EXPECT_EQ(http.pending(), 0u);

    // The condition is never true, so this pumps for the full 150 ms and gives a request sent by
    // mistake time to reach the server before the check that it received none.
    spectra::test::pumpUntil(
        http, [] { return false; }, 150ms);
    EXPECT_TRUE(server.received().empty());
    manager->showAd();
    EXPECT_FALSE(manager->configured());
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(AdManagerTest, TheFirstEntryOfSetupIsTheConfiguration) {
    configureWith(R"({"Setup":[{"UnitId":"unit-first","Network":"admob"},{"UnitId":"unit-second"}]})");
    EXPECT_TRUE(manager->configured());
    ASSERT_TRUE(manager->configuration());
    EXPECT_EQ(manager->configuration()->UnitId, "unit-first");
    // Being configured and being ready are separate states: the reply brings the first, and the
    // first showAd, which initialises the network, brings the second.
    EXPECT_FALSE(manager->bannerNetworkReady());
    EXPECT_TRUE(ads.calls.empty());  // nothing is shown until asked
}

TEST_F(AdManagerTest, ShowTwiceInitialisesOnceAndShowsTwiceThenHides) {
    // This reply names no Network, and the banner is still initialised as admob with the first
    // unit.
    configureWith(R"({"Setup":[{"UnitId":"unit-first"},{"UnitId":"unit-second"}]})");
    manager->showAd();
    EXPECT_TRUE(manager->bannerNetworkReady());
    manager->showAd();
    manager->hideAd();
    manager->showAd();
    // Hiding does not undo the initialisation, so the showAd after it goes straight to show. Four
    // initialise entries or a second one after hide would mean the ready state was lost.
    EXPECT_EQ(ads.calls, (Calls{"initialise admob unit-first", "show 0 0 unit-first", "show 0 0 unit-first",
                                "hide", "show 0 0 unit-first"}));
}

TEST_F(AdManagerTest, TheBannerGoesToTheCornerOfTheVisibleScreen) {
    server.answerWith(200, R"({"Setup":[{"UnitId":"u"}]})");
    // Negative values are what a letterboxed window gives: the visible corner lies outside the
    // content area. The recorder writes them as whole numbers.
    open(server.baseUrl(), [] { return engine::Vec2{-20, -45}; });
    manager->init(1, "androidappstore", "phone");
    settle();
    manager->showAd();
    EXPECT_EQ(ads.calls, (Calls{"initialise admob u", "show -20 -45 u"}));
}

// A showAd made too early is dropped and not remembered. If it were queued, the last check would
// find two show entries instead of one.
TEST_F(AdManagerTest, SuspendAndShowBeforeTheReplyMakeNoCall) {
    open(server.baseUrl());
    manager->init(1, "androidappstore", "phone");
    manager->hideAd();  // suspend before the reply
    manager->showAd();  // the menu built before the reply
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_FALSE(manager->configured());
    EXPECT_FALSE(manager->bannerNetworkReady());

    settle();
    manager->showAd();  // the next resume shows the banner
    EXPECT_EQ(ads.calls, (Calls{"initialise admob unit-first", "show 0 0 unit-first"}));
}

// Each row pairs a reply with the exact line it must log. Names are case-sensitive, so "setup"
// counts as no Setup, and a bad first entry is final: the numeric UnitId row has a good second
// entry that is not tried.
TEST_F(AdManagerTest, RepliesWithoutAUsableUnitLeaveTheGameWithoutAdverts) {
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* logged;
    } cases[] = {
        {"empty Setup", 200, R"({"Setup":[]})",
         "No adverts this run: no ad network is set up for this device"},
        {"not JSON", 200, "<html>busy</html>", "No adverts this run: the reply is not a JSON object"},
        {"a list", 200, R"([{"UnitId":"u"}])", "No adverts this run: the reply is not a JSON object"},
        {"a text", 200, R"("Setup")", "No adverts this run: the reply is not a JSON object"},
        {"no Setup", 200, R"({"setup":[{"UnitId":"u"}]})",
         "No adverts this run: the reply has no Setup list"},
        {"Setup not a list", 200, R"({"Setup":{"UnitId":"u"}})",
         "No adverts this run: the reply has no Setup list"},
        {"null Setup", 200, R"({"Setup":null})", "No adverts this run: the reply has no Setup list"},
        {"entry not an object", 200, R"({"Setup":["u"]})",
         "No adverts this run: the first ad network has no UnitId"},
        {"no UnitId", 200, R"({"Setup":[{"Network":"admob"}]})",
         "No adverts this run: the first ad network has no UnitId"},
        {"numeric UnitId", 200, R"({"Setup":[{"UnitId":12},{"UnitId":"u"}]})",
         "No adverts this run: the first ad network has no UnitId"},
        {"empty UnitId", 200, R"({"Setup":[{"UnitId":""}]})",
         "No adverts this run: the first ad network has no UnitId"},
        {"server error", 500, R"({"Setup":[{"UnitId":"u"}]})",
         "Unable to get the ad configuration: status 500"},
        {"not found", 404, R"({"Setup":[{"UnitId":"u"}]})", "Unable to get the ad configuration: status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and recorder live through the whole loop and several rows expect the same line, so
        // without clearing them a line from an earlier row could satisfy a later one.
        log.clearLines();
        ads.calls.clear();
        // The 500 and 404 rows carry a body that would configure the manager under status 200, so
        // they show that the status decides before the body is used.
        configureWith(c.body, c.status);
        EXPECT_FALSE(manager->configured());
        EXPECT_FALSE(manager->configuration());
        manager->showAd();
        manager->hideAd();
        EXPECT_TRUE(ads.calls.empty());
        EXPECT_FALSE(manager->bannerNetworkReady());
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST_F(AdManagerTest, ARefusedConnectionLeavesTheGameWithoutAdverts) {
    open(refusedBaseUrl());
    manager->init(1, "androidappstore", "phone");
    settle();
    EXPECT_FALSE(manager->configured());
    manager->showAd();
    EXPECT_TRUE(ads.calls.empty());
    ASSERT_FALSE(log.lines().empty());
    // A find at position 0 tests the start of the line only, since the rest is the connection
    // error, whose wording can differ between systems.
    EXPECT_EQ(log.lines().back().rfind("Unable to get the ad configuration: ", 0), 0u) << log.lines().back();
}

TEST_F(AdManagerTest, AdNetworkErrorsGoToTheDebugLogOnly) {
    configureWith(R"({"Setup":[{"UnitId":"u"}]})");
    manager->showAd();
    // The facility receives the listener with initialise, so it exists only after the first
    // showAd. Calling an empty one below would throw.
    ASSERT_TRUE(ads.listener);
    log.clearLines();
    ads.listener(AdEvent{false, "banner loaded"});
    EXPECT_TRUE(log.lines().empty());
    ads.listener(AdEvent{true, "No fill"});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Ad network error: No fill"}));
    EXPECT_TRUE(manager->configured());
    EXPECT_EQ(ads.calls, (Calls{"initialise admob u", "show 0 0 u"}));

    // A late event from the network after the manager is gone reaches nobody.
    manager.reset();
    // The recorder still holds the listener, as an SDK might, so this call arrives after the
    // manager's destruction and must neither touch it nor log.
    ads.listener(AdEvent{true, "late"});
    EXPECT_FALSE(log.contains("Ad network error: late"));
}

// The request goes with its manager: nothing is left running to answer nobody.
TEST_F(AdManagerTest, AManagerThatGoesTakesItsRequestWithIt) {
    open(server.baseUrl());
    manager->init(1, "androidappstore", "phone");
    EXPECT_EQ(http.pending(), 1u);
    manager.reset();
    EXPECT_EQ(http.pending(), 0u);
    // A few extra rounds give a cancelled transfer the chance to report. The log must stay empty,
    // so the cancelling is not logged as a failed request either.
    for (int i = 0; i < 5; ++i) http.pump();
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace spectra::services
