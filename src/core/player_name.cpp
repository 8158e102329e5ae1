// Canonical decomposition, ordering and composition over the generated tables, Hangul by its
// arithmetic; then the characters a name may not hold.
#include "core/player_name.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/unicode_tables.h"

namespace spectra {
namespace {

using unicode::CodeRange;
using unicode::CodeTriple;

constexpr char32_t HANGUL_BASE = 0xAC00;
constexpr char32_t LEAD_BASE = 0x1100;
constexpr char32_t VOWEL_BASE = 0x1161;
// One below the first trailing consonant, so that a trail index of 0 can mean "no trailing
// consonant"; TRAILS counts that case as well.
constexpr char32_t TRAIL_BASE = 0x11A7;
constexpr char32_t VOWELS = 21;
constexpr char32_t TRAILS = 28;
// 19 leading consonants x 21 vowels x 28 trails = 11172 syllables in one unbroken block.
constexpr char32_t SYLLABLES = 19 * VOWELS * TRAILS;

template <std::size_t N>
std::uint8_t rangeValue(const std::array<CodeRange, N>& table, char32_t code) {
    // Needs a table sorted by first with no overlaps: upper_bound finds the first range starting
    // after the code, so only the range before it can hold the code. A code in no range gives 0.
    const auto it = std::upper_bound(table.begin(), table.end(), code,
                                     [](char32_t c, const CodeRange& r) { return c < r.first; });
    if (it == table.begin()) return 0;
    const CodeRange& r = *(it - 1);
    return code <= r.last ? r.value : 0;
}

// 0 means a starter; a character the table does not list counts as one.
std::uint8_t combiningClass(char32_t code) {
    return rangeValue(unicode::COMBINING_CLASSES, code);
}

// Appends the full canonical decomposition to out, leaving the marks unsorted; nfc orders them
// afterwards.
void decompose(char32_t code, std::u32string& out) {
    if (code >= HANGUL_BASE && code < HANGUL_BASE + SYLLABLES) {
        // For U+AC01 s is 1: the lead is U+1100, the vowel U+1161 and the trail U+11A7 + 1 =
        // U+11A8. For U+AC00 s is 0 and no trail is written.
        const char32_t s = code - HANGUL_BASE;
        out += LEAD_BASE + s / (VOWELS * TRAILS);
        out += VOWEL_BASE + (s % (VOWELS * TRAILS)) / TRAILS;
        if (s % TRAILS != 0) out += TRAIL_BASE + s % TRAILS;
        return;
    }
    const auto& table = unicode::DECOMPOSITIONS;
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const CodeTriple& t, char32_t c) { return t.first < c; });
    if (it == table.end() || it->first != code) {
        out += code;
        return;
    }
    // A part may decompose again, hence the recursion. A third of 0 marks a mapping to a single
    // character: U+212B gives U+00C5, which then splits into A and U+030A.
    decompose(it->second, out);
    if (it->third != 0) decompose(it->third, out);
}

// The composite of a starter and the next character, or 0.
char32_t compose(char32_t first, char32_t second) {
    if (first >= LEAD_BASE && first < LEAD_BASE + 19 && second >= VOWEL_BASE && second < VOWEL_BASE + VOWELS)
        return HANGUL_BASE + ((first - LEAD_BASE) * VOWELS + (second - VOWEL_BASE)) * TRAILS;
    // Only a syllable without a trail can take one, and U+11A7 itself is not a trail, hence the
    // strict comparison: U+AC00 with U+11A8 gives U+AC01.
    if (first >= HANGUL_BASE && first < HANGUL_BASE + SYLLABLES && (first - HANGUL_BASE) % TRAILS == 0 &&
        second > TRAIL_BASE && second < TRAIL_BASE + TRAILS)
        return first + (second - TRAIL_BASE);
    const auto& table = unicode::COMPOSITIONS;
    // The table must be sorted by the pair (first, second) for this search to work.
    const auto it = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                     [](const CodeTriple& t, const std::pair<char32_t, char32_t>& key) {
                                         return std::pair{t.first, t.second} < key;
                                     });
    return it != table.end() && it->first == first && it->second == second ? it->third : 0;
}

// Decomposes everything, sorts the marks, then composes again, so that different spellings of the
// same text end up as the same codes.
std::u32string nfc(const std::u32string& codes) {
    std::u32string d;
    for (const char32_t c : codes) decompose(c, d);
    // Canonical order: marks between two starters sorted by class, equal classes kept in order.
    for (std::size_t i = 0; i < d.size();) {
        if (combiningClass(d[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < d.size() && combiningClass(d[end]) != 0) ++end;
        // The sort must be stable: marks of equal class interact, so swapping them would change
        // the text.
        std::stable_sort(d.begin() + static_cast<std::ptrdiff_t>(i), d.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        i = end;
    }
    std::u32string out;
    std::size_t starter = std::u32string::npos;  // index in out of the last starter
    std::uint8_t lastClass = 0;
    for (const char32_t c : d) {
        const std::uint8_t cc = combiningClass(c);
        // A character kept after the starter blocks c unless its class is lower than c's. A kept
        // mark of class 230 stops another of 230, while one of class 220 lets it through. Directly
        // after the starter nothing blocks, which also lets a Hangul vowel join its lead.
        const bool blocked = starter != std::u32string::npos && out.size() - 1 != starter && lastClass >= cc;
        if (starter != std::u32string::npos && !blocked && (lastClass < cc || out.size() - 1 == starter)) {
            if (const char32_t composite = compose(out[starter], c)) {
                // The composite replaces the starter and c is not appended, so lastClass must keep
                // describing the last character still in out. A further mark can then join the
                // composite: a with U+0323, then with U+0302, gives U+1EAD.
                out[starter] = composite;
                continue;
            }
        }
        // Marks before the first starter find nothing to join and are copied as they are.
        if (cc == 0) starter = out.size();
        lastClass = cc;
        out += c;
    }
    return out;
}

// Each continuation byte carries six bits: U+00E9 becomes C3 A9.
void encodeUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool decodeAll(std::string_view text, std::u32string& codes) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t n = decodeUtf8(text, i, code);
        // A length of 0 must end the loop, as i would not advance. codes then holds what was
        // decoded before the bad byte.
        if (n == 0) return false;
        codes += code;
        i += n;
    }
    return true;
}

// The space separators (Unicode Zs).
bool isBlank(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Tab and line breaks fall here and not under isBlank, so a name holding them is refused instead
// of having them turned into spaces.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller must pass an i inside the text; the first byte is read without a check.
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
    // is refused.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by length, the smallest code point that needs that many bytes. E0 9F BF decodes to
    // 0x7FF, below 0x800, and is refused as overlong.
    static constexpr std::array<char32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

std::string composeNfc(std::string_view text) {
    std::u32string codes;
    if (!decodeAll(text, codes)) return std::string(text);
    std::string out;
    for (const char32_t c : nfc(codes)) encodeUtf8(c, out);
    return out;
}

NameCheck checkPlayerName(std::string_view typed) {
    const auto refuse = [](std::string problem) { return NameCheck{{}, std::move(problem), false}; };
    std::u32string codes;
    if (!decodeAll(typed, codes)) return refuse("the name is not UTF-8 text");
    std::u32string spaced;
    for (const char32_t c : codes) {
        if (isControl(c)) return refuse("the name holds a control character");
        if (c == 0x2028 || c == 0x2029) return refuse("the name holds a line or paragraph separator");
        if (rangeValue(unicode::FORMAT_CHARACTERS, c) != 0)
            return refuse("the name holds an invisible format character");
        if (isBlank(c)) {
            // Blanks at the start add nothing and a run adds one plain space, so at most one space
            // is left at the end to remove.
            if (!spaced.empty() && spaced.back() != U' ') spaced += U' ';
            continue;
        }
        spaced += c;
    }
    if (!spaced.empty() && spaced.back() == U' ') spaced.pop_back();
    if (spaced.empty()) return NameCheck{{}, "the name is blank", true};
    std::string name;
    for (const char32_t c : nfc(spaced)) encodeUtf8(c, name);
    // Measured in bytes after composing: e with U+0301 takes three bytes as typed but two as
    // U+00E9. Seven two-byte letters make 14 and are too long.
    if (name.size() > MAX_PLAYER_NAME_BYTES)
        return refuse("the name is longer than " + std::to_string(MAX_PLAYER_NAME_BYTES) + " bytes");
    return NameCheck{std::move(name), {}, false};
}

}  // namespace spectra
