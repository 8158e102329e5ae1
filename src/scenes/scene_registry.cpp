// The screen table: a new screen is one line here (and its folder in CMakeLists.txt).

#include <memory>

#include "scenes/about/about.h"
#include "scenes/gameover/gameover_scene.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/help/help.h"
#include "scenes/highscores/highscores_scene.h"
#include "scenes/hindsight/hindsight_scene.h"
#include "scenes/intro/intro.h"
#include "scenes/loading/loading.h"
#include "scenes/menu/menu.h"
#include "scenes/replay/replay_scene.h"
#include "scenes/settings/settings.h"
#include "scenes/statistics/statistics_scene.h"

namespace spectra::scenes {
namespace {

// Registers each screen class with the screen manager under its NAME, together with a factory that
// builds the screen when called. The factory keeps the context by reference, so the context has to
// outlive the registered factories.
template <class... S>
void add(GameContext& context) {
    (context.scenes().add(S::NAME, [&context] { return std::make_unique<S>(context); }), ...);
}

}  // namespace

void registerScenes(GameContext& context) {
    // Each type listed needs a NAME and a constructor that takes GameContext&, or add does not
    // compile.
    add<IntroScene, MenuScene, LoadingScene, gameplay::GameplayScene, gameover::GameoverScene,
        highscores::HighscoresScene, hindsight::HindsightScene, replay::ReplayScene, HelpScene, SettingsScene, AboutScene,
        statistics::StatisticsScene>(context);
}

}  // namespace spectra::scenes
