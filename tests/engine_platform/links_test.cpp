// Links out of the game, seen through a recording opener instead of a real browser.
#include "engine/platform/links.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace spectra::engine {
namespace {

struct Recorder {
    std::vector<std::string> opened;
    bool succeed = true;
    UrlOpener opener() {
        return [this](const std::string& url) {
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
    EXPECT_EQ(log_.lines().size(), 5u);
}

TEST_F(LinksTest, EmailFieldsAreEncodedByTheSharedHelper) {
    struct Case {
        std::string to, subject, body, url;
    };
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

TEST(LinksClose, ClosingTheAppPostsAQuitEvent) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Links::closeApp();
    SDL_PumpEvents();
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_Quit();
}

}  // namespace
}  // namespace spectra::engine
