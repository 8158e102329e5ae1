// The process-wide showAd and the simulator's placeholder, drawn by the real app headless: the box and
// its text at the top of the content area above every screen, one more box per call, and the banner's
// corner at the visible screen's corner.
#include "services/ad_banner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/harness.h"
#include "engine/shapes.h"
#include "recording_ad_facility.h"
#include "support/ad_server.h"
#include "support/headless_app.h"

namespace spectra::services {
namespace {

using spectra::test::AdServer;
using testing::RecordingAdFacility;
using Calls = std::vector<std::string>;

constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<engine::Harness> harness(const char* profile, engine::ContentSize content, int windowWidth,
                                         int windowHeight) {
    engine::AppConfig config;
    config.profile = profile;
    config.content = content;
    config.windowWidth = windowWidth;
    config.windowHeight = windowHeight;
    return spectra::test::headlessApp(config);
}

// A screen filled with one colour, so the placeholder's own black and white stand out against it.
class FilledScene : public engine::Scene {
  public:
    explicit FilledScene(engine::Color color) : color_(color) {}
    void create() override {
        auto& fill = view().add<engine::Rectangle>(360, 480);
        fill.setPosition(180, 240);
        fill.fillColor = color_;
    }

  private:
    engine::Color color_;
};

bool near(engine::Harness::Rgba p, int r, int g, int b) {
    constexpr int tolerance = 8;
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::string describe(engine::Harness::Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

int placeholdersOn(engine::Group& overlay) {
    int count = 0;
    for (std::size_t i = 0; i < overlay.numChildren(); ++i)
        if (overlay.child(i).name == AD_PLACEHOLDER_NAME) ++count;
    return count;
}

class AdPlaceholderTest : public ::testing::Test {
  protected:
    // An iPad's content area at twice its size, so the 1-unit outline covers whole pixels.
    std::unique_ptr<engine::Harness> h = harness("ipad", {360, 480}, 720, 960);
    engine::App& app() { return h->app(); }

    void SetUp() override {
        app().scenes().add("red", [] { return std::make_unique<FilledScene>(engine::Color{1, 0, 0, 1}); });
        app().scenes().add("green", [] { return std::make_unique<FilledScene>(engine::Color{0, 1, 0, 1}); });
        app().scenes().goTo("red");
    }
    void expectPixel(float x, float y, int r, int g, int b) {
        const auto p = h->pixelAt(x, y);
        EXPECT_TRUE(near(p, r, g, b)) << "at " << x << "," << y << " " << describe(p);
    }
    // The box from x 20 to 340 and y 0 to 50: outline on its edges, black inside, the screen around it.
    void expectBoxOver(int r, int g, int b) {
        for (float y : {10.0f, 25.0f, 45.0f}) {
            expectPixel(15, y, r, g, b);
            expectPixel(20, y, 255, 255, 255);
            expectPixel(25, y, 0, 0, 0);
            expectPixel(335, y, 0, 0, 0);
            expectPixel(340, y, 255, 255, 255);
            expectPixel(345, y, r, g, b);
        }
        for (float x : {40.0f, 180.0f, 320.0f}) {
            expectPixel(x, 0, 255, 255, 255);
            expectPixel(x, 5, 0, 0, 0);
            expectPixel(x, 45, 0, 0, 0);
            expectPixel(x, 50, 255, 255, 255);
            expectPixel(x, 55, r, g, b);
        }
    }
};

TEST_F(AdPlaceholderTest, ABlackBoxWithAWhiteOutlineAndItsTextAtTheTop) {
    drawAdPlaceholder(app(), FONT);
    h->render();
    expectBoxOver(255, 0, 0);

    engine::Text* label = h->findText(AD_PLACEHOLDER_TEXT);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style().font, FONT);
    EXPECT_FLOAT_EQ(label->style().fontSize, 16);
    EXPECT_EQ(label->style().color, engine::WHITE);
    const engine::Bounds text = engine::Harness::boundsOf(*label);
    EXPECT_NEAR(text.center().x, 180, 0.5);
    EXPECT_NEAR(text.center().y, 25, 0.5);
    EXPECT_LT(text.width(), 300);
    EXPECT_LT(text.height(), 40);

    // The text is drawn: white ink inside its box, and black between it and the outline.
    int white = 0;
    for (float x = text.xMin; x < text.xMax; x += 0.5f)
        if (near(h->pixelAt(x, 25), 255, 255, 255)) ++white;
    EXPECT_GT(white, 5);
    expectPixel(text.xMin - 4, 25, 0, 0, 0);
    expectPixel(text.xMax + 4, 25, 0, 0, 0);
}

TEST_F(AdPlaceholderTest, EveryCallAddsABoxThatStaysAboveTheNextScreen) {
    drawAdPlaceholder(app(), FONT);
    drawAdPlaceholder(app(), FONT);
    EXPECT_EQ(placeholdersOn(app().overlay()), 2);
    int labels = 0;
    for (engine::Text* t : h->texts())
        if (t->text() == AD_PLACEHOLDER_TEXT) ++labels;
    EXPECT_EQ(labels, 2);

    ASSERT_TRUE(app().scenes().goTo("green", 400));
    h->advance(200);
    h->render();
    expectPixel(25, 25, 0, 0, 0);  // in the middle of the fade
    h->advance(300);
    ASSERT_EQ(app().scenes().current(), "green");
    h->render();
    expectBoxOver(0, 255, 0);
}

TEST(ShowAdTest, TheSimulatorDrawsThePlaceholderWithoutAnyConfiguration) {
    auto h = harness("iphone", {320, 480}, 320, 480);
    ASSERT_TRUE(h);
    ASSERT_TRUE(h->app().device().isSimulator);
    DebugLog log;
    engine::HttpClient http;
    RecordingAdFacility ads;
    AdManager manager(http, "", log, ads);
    manager.initForDevice(h->app().device());  // no address: nothing is asked

    showAd(h->app(), manager, FONT);
    EXPECT_EQ(placeholdersOn(h->app().overlay()), 1);
    EXPECT_TRUE(ads.calls.empty());
    h->render();
    EXPECT_TRUE(near(h->pixelAt(160, 10), 0, 0, 0));
    EXPECT_TRUE(near(h->pixelAt(160, 0.2f), 255, 255, 255));
}

TEST(ShowAdTest, ADeviceShowsTheConfiguredBannerAndNoPlaceholder) {
    AdServer server;
    auto h = harness("desktop", {320, 480}, 320, 480);
    ASSERT_TRUE(h);
    ASSERT_FALSE(h->app().device().isSimulator);
    DebugLog log;
    engine::HttpClient http;
    RecordingAdFacility ads;
    AdManager manager(http, server.baseUrl(), log, ads, visibleScreenOrigin(h->app()));
    manager.init(1, "androidappstore", "phone");
    ASSERT_TRUE(spectra::test::pumpUntil(http, [&] { return http.pending() == 0; }));

    showAd(h->app(), manager, FONT);
    EXPECT_EQ(ads.calls, (Calls{"initialise admob unit-first", "show 0 0 unit-first"}));
    EXPECT_EQ(placeholdersOn(h->app().overlay()), 0);
}

TEST(ShowAdTest, TheVisibleScreenBeginsInTheLetterboxBars) {
    const struct {
        int windowWidth, windowHeight;
        engine::Vec2 origin;
    } cases[] = {
        {320, 480, {0, 0}},
        {400, 480, {-40, 0}},   // bars left and right
        {640, 1200, {0, -60}},  // bars above and below, at twice the size
    };
    for (const auto& c : cases) {
        auto h = harness("android", {320, 480}, c.windowWidth, c.windowHeight);
        ASSERT_TRUE(h);
        const engine::Vec2 origin = visibleScreenOrigin(h->app())();
        EXPECT_NEAR(origin.x, c.origin.x, 0.01) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_NEAR(origin.y, c.origin.y, 0.01) << c.windowWidth << "x" << c.windowHeight;
    }
}

}  // namespace
}  // namespace spectra::services
