// The about screen: its links open the build's addresses however the touch began, the footer
// carries the year of the device's date, and both ways back lead to the menu in 200 ms.
#include "scenes/about/about.h"
#include "menus_fixture.h"
#include "scenes/menu/menu.h"

namespace spectra::menus_test {
namespace {

// One touch on a link: where it starts, where it lifts, and whether the address should open. The
// cases show that only the lifting point decides: begun elsewhere but ended on the link opens it,
// begun on it but slid off does not.
struct LinkCase {
    const char* what;
    const char* link;
    std::string address;
    bool beginOnLink;
    bool endOnLink;
    bool opens;
};

TEST(AboutScreen, ALinkOpensItsAddressWhenTheTouchEndsOnIt) {
    const LinkCase cases[] = {
        {"maker, tapped", "link.maker", scenes::buildMakerUrl(), true, true, true},
        {"maker, begun elsewhere", "link.maker", scenes::buildMakerUrl(), false, true, true},
        {"maker, slid off", "link.maker", scenes::buildMakerUrl(), true, false, false},
        {"engine, tapped", "link.engine", scenes::buildEngineUrl(), true, true, true},
        {"engine, begun elsewhere", "link.engine", scenes::buildEngineUrl(), false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run for each case, so the recorded addresses start empty. Sound is on and its
        // effects last a minute, so a click cannot fade out before it is counted.
        GameRun run({.settingsJson = R"({"soundOn": true, "firstLaunch": false})", .countClicks = true});
        run.reach("About");
        ASSERT_EQ(run.current(), scenes::AboutScene::NAME);
        EXPECT_FALSE(run.context().navigator().isNavigating());
        // What the link shows is the address it opens.
        const std::string name = c.link;
        // The cast is to a reference, so an object of another type throws std::bad_cast and fails
        // the test instead of giving a null pointer.
        EXPECT_EQ(dynamic_cast<kit::TextGroup&>(run.object(name + ".text")).text(), c.address);

        const engine::Vec2 link = run.centreOf(name);
        // This point must lie on nothing that clicks: the slid-off case expects no new sound, and
        // the cases begun here expect exactly one.
        const engine::Vec2 elsewhere{run.app().centerX() + 120, run.app().centerY() + 215};
        const engine::Vec2 from = c.beginOnLink ? link : elsewhere;
        const engine::Vec2 to = c.endOnLink ? link : elsewhere;
        // Taken before the touch, because sounds from the way to this screen may still be playing;
        // only the difference counts.
        const int clicks = run.sounding();
        run.harness().touchDown(from.x, from.y);
        // Running a frame here keeps the press and the release out of the same frame.
        run.harness().frame();
        run.harness().touchMove(to.x, to.y);
        run.harness().touchUp(to.x, to.y);
        run.harness().frame();
        if (c.opens) {
            // An ASSERT, because front() on an empty vector is undefined; failing here also ends
            // the remaining cases.
            ASSERT_EQ(run.opened().size(), 1u);
            EXPECT_EQ(run.opened().front(), c.address);
            EXPECT_EQ(run.sounding(), clicks + 1) << "the click";
        } else {
            EXPECT_TRUE(run.opened().empty());
            EXPECT_EQ(run.sounding(), clicks);
        }
        EXPECT_EQ(run.current(), scenes::AboutScene::NAME);
    }
}

TEST(AboutScreen, ALinkTheDeviceCannotOpenSaysSo) {
    GameRun run({.settingsJson = R"({"firstLaunch": false})", .systemOpens = false});
    run.reach("About");
    const engine::Vec2 link = run.centreOf("link.maker");
    run.harness().tap(link.x, link.y);
    run.harness().frame();
    ASSERT_TRUE(run.alertShown());
    EXPECT_NE(run.harness().findText(scenes::AboutScene::NO_BROWSER_TEXT), nullptr);
    EXPECT_TRUE(run.opened().empty());
    EXPECT_EQ(run.current(), scenes::AboutScene::NAME);
}

TEST(AboutScreen, TheBuildsAddressesAreWebAddresses) {
    for (const std::string& address : {scenes::buildMakerUrl(), scenes::buildEngineUrl()}) {
        // With a start position of 0, rfind can match only at index 0, so this is a "starts with"
        // check.
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    }
}

TEST(AboutScreen, TheFooterCarriesTheYearOfTheDeviceDate) {
    struct YearCase {
        // Seconds since 1970 in UTC: 1434369600 is noon on 15 June 2015.
        std::int64_t unixSeconds;
        const char* footer;
    };
    // Mid-year, so no time zone moves the date into another year.
    const YearCase cases[] = {{1939204800, "\u00a9 2031 Larkspur Works"},
                              {1434369600, "\u00a9 2015 Larkspur Works"}};
    for (const auto& c : cases) {
        GameRun run({.settingsJson = R"({"firstLaunch": false})", .unixSeconds = c.unixSeconds});
        run.reach("About");
        auto& footer = dynamic_cast<kit::TextGroup&>(run.object("about.footer"));
        EXPECT_EQ(footer.text(), c.footer);
        EXPECT_NEAR(footer.contentBounds().center().x, run.app().centerX(), 1.5f);
        EXPECT_NEAR(footer.y, run.app().centerY() + 228, 0.01f);
        // The definitions' source is credited, between the thanks and the footer.
        auto& credit = dynamic_cast<kit::TextGroup&>(run.object("about.definitions"));
        EXPECT_NE(credit.text().find("WordNet 3.0"), std::string::npos);
        // y grows downwards, so yMax is a text's lower edge. Both comparisons are strict: the
        // three texts may not even touch.
        EXPECT_GT(credit.contentBounds().yMin, run.object("about.thanks").contentBounds().yMax);
        EXPECT_LT(credit.contentBounds().yMax, footer.contentBounds().yMin);
    }
}

TEST(AboutScreen, TheBackKeyAndTheBackControlBothReturnToTheMenuIn200Ms) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "back key" : "back control");
        // Going back leaves the screen, so each way needs its own run.
        GameRun run({.settingsJson = R"({"firstLaunch": false})"});
        run.reach("About");
        if (key) {
            run.harness().key("back");
        } else {
            run.tapObject("backControl");
        }
        EXPECT_TRUE(run.context().navigator().isNavigating());
        // At 150 ms the fade must still run, and at 150 + 100 = 250 ms it must be over. This
        // brackets the 200 ms rather than measuring it exactly.
        run.wait(150);
        EXPECT_TRUE(run.app().scenes().isTransitioning());
        run.wait(100);
        EXPECT_FALSE(run.app().scenes().isTransitioning());
        EXPECT_EQ(run.current(), scenes::MenuScene::NAME);
    }
}

}  // namespace
}  // namespace spectra::menus_test
