// UTF-8 by whole code points, for the text field's caret, limit and backspace and for names from the web.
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
// Every character a line of someone else's text can safely show: malformed bytes become "?" and
// every control character a space, so a name from the web keeps its length and its place in a row.
std::string repairLine(std::string_view text);
// Length in bytes of the well-formed code point at text[i], or 0 when the bytes there are malformed.
std::size_t wellFormedLength(std::string_view text, std::size_t i);
// The first count code points.
std::string_view prefix(std::string_view text, std::size_t count);
// The longest run of whole code points from the start that fits in maxBytes bytes.
std::string_view prefixBytes(std::string_view text, std::size_t maxBytes);

}  // namespace spectra::engine::utf8
