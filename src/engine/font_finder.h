// Where a character the game's face lacks can be drawn from: another free font on the system, found
// through fontconfig on the desktop (a phone build ships its own list).
#pragma once

#include <optional>
#include <string>

namespace spectra::engine {

// A font file that has the code point; absent when none is known. Answers are kept for the run.
std::optional<std::string> findFontFor(char32_t codePoint);

}  // namespace spectra::engine
