// A player's name as every list shows it: one rule for the game's name field and the service, so
// a row never reads as someone else's name, runs backwards or shows nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spectra {

inline constexpr std::size_t MAX_PLAYER_NAME_BYTES = 13;

struct NameCheck {
    std::string name;     // the name as it is stored and shown; empty when refused
    std::string problem;  // why the name cannot be used, in a sentence; empty when it can
    bool blank = false;   // refused for holding nothing to show
};

// Composed (Unicode NFC), every run of blanks one space, trimmed. Refused: bytes that are not
// UTF-8, control and format characters (Cc, Cf: zero-width ones, direction overrides, the byte
// order mark), line and paragraph separators, a name with nothing but blanks, and one longer than
// MAX_PLAYER_NAME_BYTES once composed.
NameCheck checkPlayerName(std::string_view typed);

// The canonical composition of valid UTF-8; text that is not UTF-8 comes back unchanged.
std::string composeNfc(std::string_view text);

// Length of the UTF-8 sequence that starts at text[i] and its code point, or 0 when invalid
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& code);

}  // namespace spectra
