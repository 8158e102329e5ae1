// UTF-8 by whole code points, for the text field's caret, limit and backspace.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spectra::engine::utf8 {

// Number of code points; the text is assumed valid (see sanitize).
std::size_t length(std::string_view text);
// Byte offset of the code point at index (the end for an index past it).
std::size_t offsetOf(std::string_view text, std::size_t index);
// Keeps well-formed code points other than control characters; tabs and line breaks become spaces,
// since the field has one line. Anything malformed is dropped.
std::string sanitizeLine(std::string_view text);
// The first count code points.
std::string_view prefix(std::string_view text, std::size_t count);

}  // namespace spectra::engine::utf8
