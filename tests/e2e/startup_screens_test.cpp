// Pictures of the intro, the menu at both heights and the loading screen for docs/, taken from the
// real launch on a pinned clock so that they come out the same every run.
#include "startup_fixture.h"

namespace spectra::e2e {
namespace {

std::string docsFile(const std::string& name) {
    return std::string(SPECTRA_DOCS_DIR) + "/" + name;
}

// The brightest pixel over the logo's box.
int logoBrightness(Launch& game) {
    game.harness().render();
    const float cx = game.context().centerX(), cy = game.context().centerY();
    int most = 0;
    for (float dy = -50; dy <= 50; dy += 2) {
        for (float dx = -130; dx <= 130; dx += 2) {
            const auto pixel = game.harness().pixelAt(cx + dx, cy + dy);
            most = std::max(most, pixel.r + pixel.g + pixel.b);
        }
    }
    return most;
}

TEST(StartupScreens, IntroMidFadeIn) {
    Launch game({.settings = returningPlayer()});
    game.harness().advance(1000);
    EXPECT_EQ(logoBrightness(game), 0) << "black until the logo starts to show";

    game.harness().advance(2000);  // half way in
    ASSERT_TRUE(game.harness().screenshot(docsFile("screen-intro.png")));
    const int half = logoBrightness(game);
    game.harness().advance(1600);  // fully in
    const int full = logoBrightness(game);
    EXPECT_GT(half, 60);
    EXPECT_LT(half, full * 3 / 4) << "half faded in is dimmer than shown in full";
}

TEST(StartupScreens, MenuAtBothHeightsAndTheLoadingScreen) {
    const std::pair<const char*, const char*> devices[] = {{"iphone", "screen-menu-320x480.png"},
                                                           {"android-tall", "screen-menu-320x570.png"}};
    for (const auto& [device, file] : devices) {
        SCOPED_TRACE(device);
        Launch game({.device = device, .settings = returningPlayer()});
        game.toMenu();
        game.harness().advance(2500);  // some rain
        ASSERT_TRUE(game.harness().screenshot(docsFile(file)));
        if (std::string(device) == "iphone") {
            game.tapMenu("New Game");
            ASSERT_TRUE(game.waitFor(S::loading));
            ASSERT_TRUE(game.harness().screenshot(docsFile("screen-loading.png")));
        }
    }
}

}  // namespace
}  // namespace spectra::e2e
