// UTF-8 walking and cleaning.
#include "engine/widgets/utf8.h"

namespace spectra::engine::utf8 {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length in bytes of the well-formed sequence at text[i], or 0 when it is malformed (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t need = 0;
    char32_t value = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        need = 2;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        need = 3;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        need = 4;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (i + need > text.size()) return 0;
    for (std::size_t k = 1; k < need; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(next)) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < SMALLEST[need] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return need;
}

// A C0 control, DEL or a C1 control (U+0080..U+009F) in the well-formed sequence of n bytes at i.
bool isControl(std::string_view text, std::size_t i, std::size_t n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

}  // namespace

std::size_t wellFormedLength(std::string_view text, std::size_t i) {
    return i < text.size() ? sequenceLength(text, i) : 0;
}

std::string repairLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (isControl(text, i, n)) {
            out += ' ';
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (char ch : text) {
        if (!isContinuation(static_cast<unsigned char>(ch))) ++count;
    }
    return count;
}

std::size_t offsetOf(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen == index) return i;
        ++seen;
    }
    return text.size();
}

std::string sanitizeLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 1 && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // "\r\n" is one line break, so a pasted "first\r\nlast" gets one space
        } else if (n == 1 && (c == '\t' || c == '\n' || c == '\r')) {
            out += ' ';
        } else if (isControl(text, i, n)) {
            // other control characters, C1 included, are dropped
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string_view prefix(std::string_view text, std::size_t count) {
    return text.substr(0, offsetOf(text, count));
}

std::string_view prefixBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Back to the start of the code point the limit falls in (continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace spectra::engine::utf8
