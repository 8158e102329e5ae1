// How a screen ends: it names its outcome and hands on what it knows; the one table behind
// finishScreen (screen_flow.cpp, beside the screen registry) says which screen follows, with which fade
// and parameters. So a screen knows no other screen, and a new screen is a row here, not an edit of
// every screen that leads to it.
#pragma once

#include <variant>

#include "scenes/gameover/gameover_params.h"
#include "scenes/gameplay/gameplay_params.h"
#include "scenes/highscores/highscores_params.h"
#include "scenes/hindsight/hindsight_params.h"
#include "scenes/loading/loading_params.h"
#include "scenes/replay/replay_params.h"

namespace spectra::scenes {

class GameContext;

enum class Outcome {
    FirstLaunch,       // intro: the instructions come first
    IntroOver,         // intro: the menu
    NewGame,           // menu: a fresh game (LoadingParams: which deal)
    ContinueGame,      // menu: the paused or saved game
    OpenHighScores,    // menu
    OpenInstructions,  // menu
    OpenSettings,      // menu
    OpenAbout,         // menu
    OpenStatistics,    // menu
    OpenWaitingResult, // menu: a finished game still waiting (GameoverParams)
    GameReady,         // loading: the play screen (GameplayParams)
    ThemeChanged,      // loading: the settings screen, built again in the new theme
    NoWordList,        // loading: no game can be played, back to the menu
    ChangeTheme,       // settings: the theme changes behind the loading screen
    GameScored,        // play: the game-over screen (GameoverParams)
    EndedAtZero,       // play: a game that scored nothing, back to the menu
    Paused,            // play: the pause button, back to the menu
    Submitted,         // game over: the high scores (HighscoresParams)
    LeftUnsubmitted,   // game over: its back control, on to the high scores (HighscoresParams)
    LookBack,          // game over: the look back (HindsightParams)
    LookBackFromList,  // high scores: a local game's look back (HindsightParams)
    LookBackDone,      // look back: back where it was opened (GameoverParams, or the high scores)
    WatchFromList,     // high scores: an online row's game replayed (ReplayParams)
    ReplayDone,        // replay: back to the high scores
    Back,              // any screen: the back control or the back key, to the menu
};

// What the next screen is handed, when anything.
using Handed = std::variant<std::monostate, LoadingParams, gameplay::GameplayParams, gameover::GameoverParams,
                            highscores::HighscoresParams, hindsight::HindsightParams, replay::ReplayParams>;

// Moves on from the current screen; false when the screen manager refuses (see Navigator::goTo).
bool finishScreen(GameContext& context, Outcome outcome, Handed handed = {});

// The back key leads to the menu from every screen but the menu itself.
bool menuIsShown(GameContext& context);

}  // namespace spectra::scenes
