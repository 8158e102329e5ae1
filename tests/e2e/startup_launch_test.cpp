// From the launch to the first real screen: the intro's timing, where it leads, a touch that
// cuts it short, and the stored-login check of start-up.
#include <fstream>

#include "kit/text_group.h"
#include "startup_fixture.h"

namespace spectra::e2e {
namespace {

using S::help;
using S::intro;
using S::menu;

scenes::IntroScene& introOf(Launch& game) {
    return *dynamic_cast<scenes::IntroScene*>(game.context().scenes().find(intro));
}

TEST(StartupLaunch, FirstLaunchPlaysTheWholeIntroThenTheInstructionsAndALaterOneTheMenu) {
    Launch first;
    EXPECT_EQ(first.current(), intro);
    EXPECT_FALSE(first.fading()) << "the intro is shown at once";
    auto& logo = introOf(first).logo();
    EXPECT_EQ(logo.alpha, 0);
    // How to leave early is said from the first frame, on the screen, in a readable size.
    auto* skip = dynamic_cast<kit::TextGroup*>(first.harness().findByName("introSkip"));
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->text(), scenes::IntroScene::SKIP_TEXT);
    const auto box = skip->contentBounds();
    EXPECT_GE(box.yMin, 0);
    EXPECT_LE(box.yMax, first.context().contentHeight());
    EXPECT_GE(box.yMax - box.yMin, 10);

    first.harness().advance(1490);
    EXPECT_EQ(logo.alpha, 0) << "nothing moves in the first 1500 ms";
    first.harness().advance(1510);  // 3000: half way through the fade-in that began at 1501
    EXPECT_NEAR(logo.alpha, 0.5, 0.02);
    first.harness().advance(2000);  // 5000: held
    EXPECT_EQ(logo.alpha, 1);
    screenshotForDocs(first, "screen-intro.png");
    first.harness().advance(1500);  // 6500: a third of the way out
    EXPECT_NEAR(logo.alpha, 1 - 499.0 / 1500, 0.02);
    first.harness().advance(990);  // 7490
    EXPECT_EQ(first.current(), intro);
    EXPECT_FALSE(first.fading());
    first.harness().advance(30);  // 7520: the intro has been left
    EXPECT_TRUE(first.fading());
    ASSERT_TRUE(first.waitFor(help, 600));
    EXPECT_EQ(first.logCount("gotoInstructions...First Launch"), 1);
    EXPECT_TRUE(first.context().settings().getFirstLaunch()) << "only the menu clears it";

    first.backControl();
    ASSERT_TRUE(first.waitFor(menu, 500));
    EXPECT_FALSE(first.context().settings().getFirstLaunch());
    const auto dir = first.dataDir();

    Launch later(LaunchOptions{}, dir);
    later.harness().advance(7520);
    EXPECT_TRUE(later.fading());
    ASSERT_TRUE(later.waitFor(menu, 600));
    EXPECT_EQ(later.logCount("gotoInstructions...First Launch"), 0);
}

// A touch at any step leaves at once, and no later step of the sequence acts: were one to, the
// intro would send the player to the instructions a second time.
TEST(StartupLaunch, ATouchLeavesTheIntroAtOnceAndNothingOfItActsLater) {
    for (const double at : {200.0, 3000.0, 5500.0, 7000.0}) {
        SCOPED_TRACE(at);
        Launch game;
        game.harness().advance(at);
        const float alpha = introOf(game).logo().alpha;
        game.harness().tap(40, 40);
        EXPECT_TRUE(game.fading()) << "left at the touch";
        ASSERT_TRUE(game.waitFor(help, 600));
        EXPECT_EQ(introOf(game).logo().alpha, alpha) << "the fade stopped where it was";
        game.backControl();
        ASSERT_TRUE(game.waitFor(menu, 500));
        game.harness().advance(9000);
        EXPECT_EQ(game.current(), menu);
        EXPECT_EQ(game.logCount("gotoInstructions...First Launch"), 1);
    }
}

TEST(StartupLaunch, StartUpClearsAnExpiredLoginAndWritesItsLines) {
    nlohmann::json settings = returningPlayer();
    settings["social"] = {
        {"accessTokenExpiration", LAUNCH_TIME - 60}, {"id", "12345"}, {"url", "https://pic.example/a"}};
    Launch game({.settings = settings});
    EXPECT_EQ(game.logCount("Access Token Expired"), 1);
    EXPECT_FALSE(game.context().settings().getAccessTokenExpiration());
    EXPECT_FALSE(game.context().settings().getFacebookID());
    nlohmann::json stored;
    std::ifstream(game.dataDir() / "settings.json") >> stored;
    EXPECT_FALSE(stored["social"].contains("id")) << "the cleared login is saved, not only forgotten";

    EXPECT_EQ(game.logCount("App version: " + game.app().device().appVersion), 1);
    EXPECT_EQ(game.logCount("Is Navigating: true"), 0) << "the flag starts set without a call";
    game.toMenu();
    EXPECT_GE(game.logCount("Is Navigating: false"), 1);
}

}  // namespace
}  // namespace spectra::e2e
