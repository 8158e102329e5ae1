// Tables of the Unicode Character Database that a player's name needs; made by
// scripts/make_unicode_tables.py, sorted by their first code point.
#pragma once

#include <array>
#include <cstdint>

namespace spectra::unicode {

struct CodeRange {
    char32_t first;
    char32_t last;
    std::uint8_t value;  // the combining class, or 1 for a format character
};

// A canonical decomposition (second 0 for a single code point), or a composition pair and the
// code point they compose to.
struct CodeTriple {
    char32_t first;
    char32_t second;
    char32_t third;
};

extern const std::array<CodeRange, 382> COMBINING_CLASSES;
extern const std::array<CodeRange, 21> FORMAT_CHARACTERS;
// Keyed by the composed code point: {composed, first, second}.
extern const std::array<CodeTriple, 2061> DECOMPOSITIONS;
// Keyed by the pair: {first, second, composed}; only those NFC composes.
extern const std::array<CodeTriple, 941> COMPOSITIONS;

}  // namespace spectra::unicode
