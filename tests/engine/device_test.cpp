// Device profiles with the content area each gets, the install's device identifier, calendar time.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/content_area.h"
#include "engine/device.h"
#include "engine/harness.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// The figures the game promises for each simulated device, and the content area the app then picks
// for it (absent: not checked here; the launch rules are in content_area_test.cpp).
TEST(Device, ProfilesGiveModelPlatformScreenSimulatorAndContentArea) {
    struct Case {
        const char* name;
        const char* model;
        const char* platform;
        int w, h;
        std::optional<ContentSize> content;
    };
    const Case cases[] = {
        {"iphone", "iPhone", "iOS", 640, 960, ContentSize{320, 480}},
        {"iphone5", "iPhone", "iOS", 640, 1136, ContentSize{320, 568}},
        {"ipad", "iPad", "iPad", 768, 1024, ContentSize{360, 480}},
        {"android", "Android Phone", "Android", 480, 800, ContentSize{320, 512}},
        {"android-tall", "Android Phone", "Android", 1080, 1920, ContentSize{320, 570}},
        {"kindle-fire", "Kindle Fire", "Kindle Fire", 600, 1024, std::nullopt},
        {"nook", "Nook", "Nook", 600, 1024, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = deviceProfile(c.name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->model, c.model);
        EXPECT_EQ(f->platform, c.platform);
        EXPECT_EQ(f->screenWidth, c.w);
        EXPECT_EQ(f->screenHeight, c.h);
        EXPECT_TRUE(f->isSimulator);
        EXPECT_EQ(f->appVersion, SPECTRA_VERSION);
        if (!c.content) continue;
        AppConfig config;
        config.profile = c.name;
        auto h = Harness::create(config);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->app().content(), *c.content);
        EXPECT_TRUE(h->app().device().isSimulator);
    }
    {
        AppConfig config;
        config.profile = "desktop";
        auto h = Harness::create(config);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->app().content(), (ContentSize{320, 570}));
        EXPECT_FALSE(h->app().device().isSimulator);
    }
    const auto desktop = deviceProfile("desktop", 517, 611);
    ASSERT_TRUE(desktop);
    EXPECT_FALSE(desktop->isSimulator);
    EXPECT_EQ(desktop->screenWidth, 517);
    EXPECT_EQ(desktop->screenHeight, 611);
    EXPECT_TRUE(deviceProfile("kindle-fire")->isAndroidFamily());
    EXPECT_TRUE(deviceProfile("ipad")->isApple());
    EXPECT_FALSE(desktop->isAndroidFamily() || desktop->isApple());
    EXPECT_FALSE(deviceProfile("Desktop"));
    // The browser build's page is a real screen of its own shape, not a simulated phone.
    const auto browser = deviceProfile("browser", 360, 640);
    ASSERT_TRUE(browser);
    EXPECT_FALSE(browser->isSimulator);
    EXPECT_EQ(browser->platform, "Web");
    EXPECT_EQ(browser->screenWidth, 360);
    EXPECT_EQ(browser->screenHeight, 640);
    EXPECT_FALSE(browser->isAndroidFamily() || browser->isApple());
    EXPECT_EQ(deviceProfileNames().size(), 9u);
}

TEST(Device, IdentifierIsStablePerInstallAndRandomAcrossInstalls) {
    test::TempDir a, b;
    const std::string first = deviceIdentifier(a.str());
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(deviceIdentifier(a.str()), first);
    EXPECT_NE(deviceIdentifier(b.str()), first);
    EXPECT_TRUE(std::filesystem::exists(a.path() / "device_id"));

    // A damaged file is replaced by a fresh id.
    std::ofstream(a.path() / "device_id") << "not an id\n";
    const std::string fresh = deviceIdentifier(a.str());
    EXPECT_EQ(fresh.size(), 32u);
    // The fresh id is a new one, not the first brought back, and the next call returns it again,
    // which shows that it replaced the damaged text on disk.
    EXPECT_NE(fresh, first);
    EXPECT_EQ(deviceIdentifier(a.str()), fresh);
}

TEST(Device, IdentifierIsEmptyWhenItCannotBeKept) {
    EXPECT_EQ(deviceIdentifier(""), "");
    test::TempDir dir;
    const auto file = dir.path() / "a-file";
    std::ofstream(file) << "x";
    EXPECT_EQ(deviceIdentifier((file / "data").string()), "");  // a folder inside a file cannot exist
}

TEST(Device, CalendarTime) {
    const double now = epochSeconds();
    // 1.7e9 seconds after 1970 falls in November 2023, so a clock that counts from start-up would
    // fail here.
    EXPECT_GT(now, 1.7e9);
    const LocalDate d = localDate(now);
    // The bounds catch raw tm fields: 2024 is stored there as 124, and January as month 0.
    EXPECT_GE(d.year, 2024);
    EXPECT_GE(d.month, 1);
    EXPECT_LE(d.month, 12);
    EXPECT_GE(d.day, 1);
    EXPECT_LE(d.day, 31);
}

}  // namespace
}  // namespace spectra::engine
