// Links out of the game, seen through a recording opener instead of a real browser.
#include "engine/platform/links.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace spectra::engine {
namespace {

// Tests how Links checks, builds and hands over addresses. In the first group a Recorder stands in
// for the browser: it notes an address and answers with succeed, so a test can compare what would
// have been opened with what was logged. On Linux a second group uses the system opener with a
// scripted xdg-open, whose result comes later and has to be collected by pumping. The opener holds
// a pointer to its Recorder, which must therefore outlive the Links using it, as the fixture's
// member does. The last test checks the quit event through SDL's own queue.
struct Recorder {
    std::vector<std::string> opened;
    bool succeed = true;
    UrlOpener opener() {
        return [this](const std::string& url) {
            // Noted before the answer, so addresses that fail to open are recorded too; succeed is
            // read at call time, so a test may change it after taking the opener.
            opened.push_back(url);
            return succeed;
        };
    }
};

class LinksTest : public ::testing::Test {
  protected:
    void SetUp() override { log_.startCapture(); }
    DebugLog log_;
    Recorder recorder_;
};

TEST_F(LinksTest, WebAddressesGoToTheOpenerUnchanged) {
    Links links(log_, recorder_.opener(), "");
    EXPECT_TRUE(links.openWebAddress("https://www.larkspurworks.example/games?from=about"));
    EXPECT_TRUE(links.openWebAddress("http://engine.example/"));
    EXPECT_EQ(recorder_.opened,
              (std::vector<std::string>{"https://www.larkspurworks.example/games?from=about",
                                        "http://engine.example/"}));
}

TEST_F(LinksTest, OnlyWebAddressesAreOpenedAsLinks) {
    Links links(log_, recorder_.opener(), "");
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:x@y", "", "www.example.com"}) {
        EXPECT_FALSE(links.openWebAddress(url)) << url;
    }
    EXPECT_TRUE(recorder_.opened.empty());
    // One line for each of the five refused addresses.
    EXPECT_EQ(log_.lines().size(), 5u);
}

TEST_F(LinksTest, EmailFieldsAreEncodedByTheSharedHelper) {
    struct Case {
        std::string to, subject, body, url;
    };
    // An empty field is dropped with its name, and with both empty the ? goes too. In the address,
    // @ stays plain while ? becomes %3F, so it can't start the fields early.
    const Case cases[] = {
        {"feedback@spectratiles.example", "Spectra Tiles Feedback", "",
         "mailto:feedback@spectratiles.example?subject=Spectra%20Tiles%20Feedback"},
        {"a@b.example", "Hi & bye?", "Line 1\nLine 2 = 100%",
         "mailto:a@b.example?subject=Hi%20%26%20bye%3F&body=Line%201%0ALine%202%20%3D%20100%25"},
        {"a@b.example", "", "", "mailto:a@b.example"},
        {"odd?name@b.example", "x", "", "mailto:odd%3Fname@b.example?subject=x"},
    };
    Links links(log_, recorder_.opener(), "");
    for (const Case& c : cases) {
        EXPECT_EQ(mailtoUrl(c.to, c.subject, c.body), c.url);
        EXPECT_TRUE(links.openEmail(c.to, c.subject, c.body));
        EXPECT_EQ(recorder_.opened.back(), c.url);
    }
}

TEST_F(LinksTest, RatePageIsTheBuildsStoreAddress) {
    Links configured(log_, recorder_.opener(), "market://details?id=example.spectratiles");
    EXPECT_TRUE(configured.openRatePage());
    ASSERT_EQ(recorder_.opened.size(), 1u);
    EXPECT_EQ(recorder_.opened[0], "market://details?id=example.spectratiles");

    Links unconfigured(log_, recorder_.opener(), "");
    // With no store address configured the opener isn't called, so the count stays at 1 from the
    // first Links, and the refusal adds the single log line.
    EXPECT_FALSE(unconfigured.openRatePage());
    EXPECT_EQ(recorder_.opened.size(), 1u);
    EXPECT_EQ(log_.lines().size(), 1u);
}

TEST_F(LinksTest, AFailingOpenerIsReportedAndLogged) {
    recorder_.succeed = false;
    Links links(log_, recorder_.opener(), "https://store.example/app");
    EXPECT_FALSE(links.openWebAddress("https://www.example.com/"));
    EXPECT_FALSE(links.openRatePage());
    EXPECT_EQ(log_.lines().size(), 2u);
}

#ifdef __linux__
// The desktop's own handler, with an xdg-open of the test's on PATH: its exit status is the answer,
// which arrives from pump() after the call has returned.
class DesktopHandlerTest : public LinksTest {
  protected:
    // The temporary folder becomes the whole PATH, so an installed xdg-open can't be found;
    // scripts must therefore name outside programs in full, as /bin/sleep does.
    void SetUp() override {
        LinksTest::SetUp();
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", folder_.str().c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

    void handler(const std::string& script) {
        // The script saves its first argument without a newline, then runs the case's own lines,
        // which decide the exit status.
        folder_.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + (folder_ / "address").string() + "'\n" + script);
        std::filesystem::permissions(folder_ / "xdg-open", std::filesystem::perms::owner_all);
    }
    // Pumps until every handler has answered (a handler that never does fails the test).
    void settle(Links& links) {
        // Up to 1000 rounds of 10 ms, so about 10 seconds before giving up.
        for (int i = 0; i < 1000 && links.pending(); ++i) {
            links.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(links.pending());
    }

    test::TempDir folder_;
    std::string oldPath_;
};

TEST_F(DesktopHandlerTest, AHandlerThatFailsLaterIsReportedOnceFromThePump) {
    struct Case {
        const char* script;
        bool fails;
    };
    const Case cases[] = {
        {"exit 3\n", true},                    // no program for the address
        {"exit 0\n", false},                   // a desktop's own opener that took it
        {"/bin/sleep 0.3\nexit 0\n", false},  // a mail program that ran and closed
        {"kill -9 $$\n", true},               // a handler that died
    };
    for (const Case& c : cases) {
        handler(c.script);
        Links links(log_, systemUrlOpener(), "");
        int failures = 0;
        // True here means just that the handler was started; a failing script still gets true and
        // reports through the callback during settle.
        ASSERT_TRUE(links.openEmail("a b@c.example", "Hi; rm -rf ~", "", [&] { ++failures; })) << c.script;
        settle(links);
        EXPECT_EQ(failures, c.fails ? 1 : 0) << c.script;
        EXPECT_EQ(folder_.read("address"), "mailto:a%20b@c.example?subject=Hi%3B%20rm%20-rf%20~")
            << "the address reaches the handler as one argument";
    }
}

TEST_F(DesktopHandlerTest, NoHandlerOnThePathIsRefusedAtOnce) {
    // handler() hasn't been called, so the folder on PATH holds no xdg-open.
    Links links(log_, systemUrlOpener(), "");
    int failures = 0;
    EXPECT_FALSE(links.openWebAddress("https://www.example.com/", [&] { ++failures; }));
    EXPECT_FALSE(links.pending());
    EXPECT_EQ(failures, 0) << "a refusal at once is the caller's to show, not the later callback's";
    EXPECT_EQ(log_.lines().size(), 1u);
}
#endif

TEST(LinksClose, ClosingTheAppPostsAQuitEvent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue first, so the quit event found below must have been posted after this
    // point.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Links::closeApp();
    SDL_PumpEvents();
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_Quit();
}

}  // namespace
}  // namespace spectra::engine
