// Pictures of the settings, help and about screens for the docs, taken as a player would see them.
#include "menus_fixture.h"
#include "scenes/help/help.h"

namespace spectra::menus_test {
namespace {

void shoot(GameRun& run, const std::string& file) {
    std::string error;
    ASSERT_TRUE(run.harness().screenshot((DOCS / file).string(), &error)) << error;
}

TEST(MenuScreenPictures, SettingsHelpAndAbout) {
    const RunOptions options{.scale = 2, .settingsJson = R"({"firstLaunch": false})"};
    {
        GameRun run(options);
        run.reach("Settings");
        shoot(run, "screen-settings.png");
    }
    {
        GameRun run(options);
        run.reach("Instructions");
        ASSERT_EQ(run.current(), scenes::HelpScene::NAME);
        shoot(run, "screen-help.png");
        auto* help = dynamic_cast<scenes::HelpScene*>(run.app().scenes().find(scenes::HelpScene::NAME));
        help->scrollView().scrollTo(help->scrollView().maxScroll() / 2);
        shoot(run, "screen-help-scrolled.png");
    }
    {
        GameRun run(options);
        run.reach("About");
        shoot(run, "screen-about.png");
    }
}

}  // namespace
}  // namespace spectra::menus_test
