// A real window (SDL's off-screen video driver): it opens at 90 % of the usable height, and a moved and
// resized window comes back the same at the next launch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>

#include "engine/app.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

TEST(WindowPlaceTest, OpensAtNinetyPercentOfTheDesktopAndComesBackWhereItWasLeft) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::TempDir dir;
    AppConfig config;
    config.content = ContentSize{320, 570};
    config.windowPlaceFile = (dir.path() / "window.txt").string();
    std::string error;
    auto app = App::create(config, &error);
    ASSERT_TRUE(app) << error;
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window(), &w, &h);
    const double scale = std::min(usable.h * 0.9 / 570, usable.w * 0.9 / 320);
    EXPECT_NEAR(h, 570 * scale, 1);
    EXPECT_NEAR(w, 320 * scale, 1);

    SDL_SetWindowSize(app->window(), 300, 500);
    SDL_SetWindowPosition(app->window(), 40, 30);
    app.reset();
    app = App::create(config, &error);
    ASSERT_TRUE(app) << error;
    int x = 0, y = 0;
    SDL_GetWindowPosition(app->window(), &x, &y);
    SDL_GetWindowSize(app->window(), &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{40, 30, 300, 500}));
    app.reset();

    // A place on no display, or a file that is no place, gives the default again.
    for (const char* kept : {"-9000 -9000 300 500\n", "banana\n", "10 10 5 5\n"}) {
        SCOPED_TRACE(kept);
        std::ofstream(config.windowPlaceFile) << kept;
        app = App::create(config, &error);
        ASSERT_TRUE(app) << error;
        SDL_GetWindowSize(app->window(), &w, &h);
        EXPECT_NEAR(h, 570 * scale, 1);
        app.reset();
    }
}

}  // namespace
}  // namespace spectra::engine
