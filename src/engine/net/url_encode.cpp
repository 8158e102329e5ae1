// Percent-encoding shared by the HTTP callers and the e-mail link.
#include "engine/net/url_encode.h"

namespace spectra::engine {

namespace {

// Percent-encodes text byte by byte and joins encoded pairs into a query string.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string urlEncode(std::string_view text) {
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative and c >> 4 would index
        // outside the digit table.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            // The high half comes first: a space, 0x20, becomes "%20", and the two UTF-8 bytes of
            // "é" become "%C3%A9".
            out += HEX_DIGITS[c >> 4];
            out += HEX_DIGITS[c & 0x0F];
        }
    }
    return out;
}

std::string buildQuery(const QueryParams& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        // No separator before the first pair: {a, 1} and {b, x&y} give "a=1&b=x%26y".
        if (!out.empty()) out += '&';
        out += urlEncode(name);
        out += '=';
        out += urlEncode(value);
    }
    return out;
}

}  // namespace spectra::engine
