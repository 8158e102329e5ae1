// The kit's registry: modules made on first use, and the theme change that remakes tile and ui.
#include "kit/kit_modules.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::Player;

TEST(KitModules, AThemeChangeRemakesTileAndUiFromTheNewTheme) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto harness = testing::makeHarness(320, 480);
    ASSERT_NE(harness, nullptr);
    Player player;
    engine::SoundMixer mixer(player.log);
    KitModules kit(harness->app(), player.files, player.settings, player.log, mixer);

    EXPECT_EQ(&kit.themeManager(), &kit.themeManager());
    EXPECT_EQ(kit.themeManager().loadedTheme(), "blue");
    EXPECT_EQ(kit.tile().sheets().faces->imageName(), "graphics/theme/blue/spritesheet_tile.png");
    auto before = kit.tile().New(nullptr);
    kit.ui().showBusy();
    const std::size_t overlay = harness->app().overlay().numChildren();
    EXPECT_TRUE(kit.audioManager().isLoaded("click"));

    player.settings.SetTheme("night");
    kit.changeTheme();
    EXPECT_EQ(kit.themeManager().loadedTheme(), "night");
    EXPECT_EQ(kit.tile().sheets().faces->imageName(), "graphics/theme/night/spritesheet_tile.png");
    EXPECT_FALSE(kit.ui().isBusy());  // the old ui's spinner went with it
    EXPECT_EQ(harness->app().overlay().numChildren(), overlay - 1);
    // A view made before keeps the pictures it was made with until it is rebuilt.
    before->Refresh();
    EXPECT_EQ(dynamic_cast<engine::Image&>(before->child(0)).imageName(),
              "graphics/theme/blue/spritesheet_tile.png");
    engine::DisplayObject::flushRemoved();
}

}  // namespace
}  // namespace spectra::kit
