// Pictures of the settings, help and about screens for the docs, taken as a player would see them.
#include "menus_fixture.h"
#include "scenes/help/help.h"

#include <cstdlib>

namespace spectra::menus_test {
namespace {

// Into docs/ only when SPECTRA_UPDATE_DOCS is 1 (a test run leaves the tree as it found it), else into
// the run's own folder, so the picture is drawn either way.
void shoot(GameRun& run, const std::string& file) {
    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    const fs::path dir = update != nullptr && std::string(update) == "1" ? DOCS : run.dataDir();
    std::string error;
    ASSERT_TRUE(run.harness().screenshot((dir / file).string(), &error)) << error;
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
