// The names of the game's screens, as the screen manager knows them.
#pragma once

namespace spectra::scenes::Scenes {

inline constexpr const char* menu = "menu";
inline constexpr const char* loading = "loading";
inline constexpr const char* gameplay = "gameplay";
inline constexpr const char* gameover = "gameover";
inline constexpr const char* highscores = "highscores";
inline constexpr const char* help = "help";
inline constexpr const char* settings = "settings";
inline constexpr const char* about = "about";
inline constexpr const char* intro = "scene_intro";

}  // namespace spectra::scenes::Scenes
