// A real window (SDL's off-screen video driver): it opens at 90 % of the usable height, a moved and
// resized window comes back the same at the next launch, and its file goes by the rules of every
// file of the data folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>

#include <filesystem>
#include <fstream>

#include "engine/app.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

// A desktop window on SDL's off-screen video driver, its place kept in the folder's window.txt.
AppConfig windowIn(const test::TempDir& dir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppConfig config;
    config.content = ContentSize{320, 570};
    config.windowPlaceFile = (dir.path() / "window.txt").string();
    return config;
}

// Dragged or asked smaller than three quarters of the content area, the window stays that big.
TEST(WindowPlaceTest, TheWindowKeepsAMinimumSize) {
    test::TempDir dir;
    std::string error;
    auto app = App::create(windowIn(dir), &error);
    ASSERT_TRUE(app) << error;
    SDL_SetWindowSize(app->window(), 60, 90);
    int w = 0, h = 0;
    SDL_GetWindowSize(app->window(), &w, &h);
    EXPECT_EQ(w, std::lround(320 * MIN_WINDOW_SHARE));
    EXPECT_EQ(h, std::lround(570 * MIN_WINDOW_SHARE));
}

TEST(WindowPlaceTest, OpensAtNinetyPercentOfTheDesktopAndComesBackWhereItWasLeft) {
    test::TempDir dir;
    const AppConfig config = windowIn(dir);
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

// Visible once clamped: a place wider than the display that only reached it through its width
// opens (and is kept) where it can be seen.
TEST(WindowPlaceTest, APlaceIsCheckedForSightAfterItsSizeIsClamped) {
    test::TempDir dir;
    const AppConfig config = windowIn(dir);
    SDL_Rect usable{};
    std::string error;
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        if (launch == 1) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
            ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
            std::ofstream(config.windowPlaceFile) << usable.x - 5000 << ' ' << usable.y << ' '
                                                  << usable.w + 5100 << ' ' << usable.h / 2 << '\n';
        }
        auto app = App::create(config, &error);
        ASSERT_TRUE(app) << error;
        SDL_Rect place{};
        SDL_GetWindowPosition(app->window(), &place.x, &place.y);
        SDL_GetWindowSize(app->window(), &place.w, &place.h);
        SDL_Rect seen{};
        ASSERT_TRUE(SDL_IntersectRect(&place, &usable, &seen));
        EXPECT_GE(seen.w, 50);
        EXPECT_GE(seen.h, 50);
    }
}

// A FIFO in the file's place does not hold up the window; links planted at its name or at the
// temporary name an earlier version used write nothing outside the folder; the file is owner-only
// under any umask.
TEST(WindowPlaceTest, TheFileIsReadAndWrittenLikeEveryFileOfTheDataFolder) {
    test::TempDir dir;
    const AppConfig config = windowIn(dir);
    const std::filesystem::path file = config.windowPlaceFile;
    const std::filesystem::path outside = dir.path() / "outside.txt";
    std::ofstream(outside) << "not the game's";
    const std::filesystem::path part = dir.path() / "window.txt.part";
    std::filesystem::create_symlink(outside, part);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);

    const mode_t mask = ::umask(0);
    std::string error;
    auto app = App::create(config, &error);
    ASSERT_TRUE(app) << error;
    app.reset();
    std::filesystem::remove(file);
    std::filesystem::create_symlink(outside, file);
    app = App::create(config, &error);
    ASSERT_TRUE(app) << error;
    app.reset();
    ::umask(mask);

    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the game's");
    EXPECT_TRUE(std::filesystem::is_symlink(part));
    struct stat info {};
    ASSERT_EQ(::lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace spectra::engine
