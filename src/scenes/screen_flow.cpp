// The outcome table: every change of screen in the game, in one switch.
#include "scenes/screen_flow.h"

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

// Turns the outcome that a screen names when it ends into a Navigator::goTo call, with the fade,
// click flag and parameters that belong to it. What the old screen knows travels as a Handed
// variant, and handedAs takes out the struct that the target expects. A few outcomes first remove
// a kept screen or discard the game in memory, and that has to happen before the move. The result
// of goTo goes straight back to the caller.
constexpr double FROM_INTRO_FADE_MS = 500;
// From the menu, between the loading screen and its targets, and from the play screen.
constexpr double FORWARD_FADE_MS = 400;
// Back to the menu, and between the screens around a finished game.
constexpr double BACK_FADE_MS = 200;

// Gives a copy of the P in the variant, or a default-built P when the variant is empty or holds
// another struct. A caller that hands on the wrong type therefore gets the target's defaults, not
// an exception.
template <class P>
P handedAs(const Handed& handed) {
    if (const P* params = std::get_if<P>(&handed)) return *params;
    return P{};
}

}  // namespace

bool finishScreen(GameContext& context, Outcome outcome, Handed handed) {
    Navigator& to = context.navigator();
    // These three cover most rows of the table; the two intro outcomes and Paused spell out their
    // own.
    constexpr Transition forward{.fadeMs = FORWARD_FADE_MS};
    constexpr Transition back{.fadeMs = BACK_FADE_MS};
    constexpr Transition backClicked{.fadeMs = BACK_FADE_MS, .click = true};
    switch (outcome) {
        case Outcome::FirstLaunch:
            return to.goTo<HelpScene>({.fadeMs = FROM_INTRO_FADE_MS});
        case Outcome::IntroOver:
            return to.goTo<MenuScene>({.fadeMs = FROM_INTRO_FADE_MS});
        case Outcome::NewGame: {
            // A new game starts from nothing: no kept play screen, no game in memory.
            context.scenes().remove(gameplay::GameplayScene::NAME);
            context.discardGameData();
            LoadingParams params = handedAs<LoadingParams>(handed);
            // Set after unpacking, so the flag holds even when nothing was handed on; the other
            // fields pass through as they came.
            params.isNewGame = true;
            return to.goTo<LoadingScene>(forward, params);
        }
        case Outcome::ContinueGame:
            return to.goTo<LoadingScene>(forward, {.isNewGame = false});
        case Outcome::OpenHighScores:
            return to.goTo<highscores::HighscoresScene>(forward);
        case Outcome::OpenInstructions:
            return to.goTo<HelpScene>(forward);
        case Outcome::OpenSettings:
            return to.goTo<SettingsScene>(forward);
        case Outcome::OpenAbout:
            return to.goTo<AboutScene>(forward);
        case Outcome::OpenStatistics:
            return to.goTo<statistics::StatisticsScene>(forward);
        case Outcome::OpenWaitingResult:
            return to.goTo<gameover::GameoverScene>(forward, handedAs<gameover::GameoverParams>(handed));
        case Outcome::GameReady:
            return to.goTo<gameplay::GameplayScene>(forward, handedAs<gameplay::GameplayParams>(handed));
        case Outcome::ThemeChanged:
            // Built again, in the new theme.
            context.scenes().remove(SettingsScene::NAME);
            return to.goTo<SettingsScene>(forward);
        case Outcome::NoWordList:
        case Outcome::EndedAtZero:
            return to.goTo<MenuScene>(forward);
        case Outcome::ChangeTheme:
            return to.goTo<LoadingScene>(forward, {.isThemeChange = true});
        case Outcome::GameScored:
            return to.goTo<gameover::GameoverScene>(forward, handedAs<gameover::GameoverParams>(handed));
        case Outcome::Paused:
            return to.goTo<MenuScene>({.fadeMs = FORWARD_FADE_MS, .click = true});
        case Outcome::Submitted:
            return to.goTo<highscores::HighscoresScene>(back, handedAs<highscores::HighscoresParams>(handed));
        case Outcome::LeftUnsubmitted:
            return to.goTo<highscores::HighscoresScene>(backClicked,
                                                        handedAs<highscores::HighscoresParams>(handed));
        case Outcome::LookBack:
            return to.goTo<hindsight::HindsightScene>(back, handedAs<hindsight::HindsightParams>(handed));
        case Outcome::LookBackFromList:
            return to.goTo<hindsight::HindsightScene>(backClicked, handedAs<hindsight::HindsightParams>(handed));
        case Outcome::LookBackDone:
            // The type of the payload picks the way back: GameoverParams lead to the game-over
            // screen, anything else, an empty Handed included, to the high scores.
            if (const auto* gameover = std::get_if<gameover::GameoverParams>(&handed))
                return to.goTo<gameover::GameoverScene>(backClicked, *gameover);
            return to.goTo<highscores::HighscoresScene>(backClicked);
        case Outcome::WatchFromList:
            return to.goTo<replay::ReplayScene>(backClicked, handedAs<replay::ReplayParams>(handed));
        case Outcome::ReplayDone:
            return to.goTo<highscores::HighscoresScene>(backClicked);
        case Outcome::Back:
            return to.goTo<MenuScene>(backClicked);
    }
    // Each case above returns, so this is reached only by a value outside the enumerators, and no
    // screen changes.
    return false;
}

// Asks by type, not by name: the cast gives null for another screen and also when there is no
// current screen, so both answer false.
bool menuIsShown(GameContext& context) {
    return dynamic_cast<const MenuScene*>(context.scenes().currentScene()) != nullptr;
}

}  // namespace spectra::scenes
