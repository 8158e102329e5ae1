// Fitting one line of text into a column: a text too wide for its box is first set smaller, down to a
// least size, and then cut at a whole character with an ellipsis, so a long name or a huge number
// never runs into the next column.
#pragma once

#include <string>
#include <string_view>

namespace spectra::engine {

inline constexpr std::string_view ELLIPSIS = "\u2026";

// The text itself when it is at most width wide in that font and size; otherwise the longest start of
// it (whole code points, trailing blanks dropped) followed by ELLIPSIS that is; only ELLIPSIS when not
// even one character fits, and "" when the ellipsis alone is too wide. Without an app nothing can be
// measured and the text comes back whole.
std::string fitToWidth(std::string_view text, std::string_view font, float fontSize, float width);

struct FittedLine {
    std::string text;
    float fontSize = 0;
};
// The largest size from fontSize down to minFontSize (in quarter units) at which the whole text fits;
// below that, the text cut to fit at minFontSize.
FittedLine fitLine(std::string_view text, std::string_view font, float fontSize, float minFontSize,
                   float width);

}  // namespace spectra::engine
