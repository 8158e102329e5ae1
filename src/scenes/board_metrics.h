// The sizes of the board and the word column, shared by every screen that draws them.
#pragma once

namespace spectra::scenes {

inline constexpr float STACK_PITCH = 43;
inline constexpr float STACK_FRESH_SIZE = 37;  // a picture of five tiles
inline constexpr float SITE_SIZE = 32;
inline constexpr float SITE_PITCH = 35;

}  // namespace spectra::scenes
