// Guarded JSON decoding and typed field reads.
#include "core/json_document.h"

#include <cmath>

namespace spectra {

// Turns JSON text into a value without exceptions and reads typed fields from it. Decoding checks
// the size, then the nesting with this one pass over the text, and parses last, so the recursive
// parser is not given text beyond the limits. The scan counts brackets without matching their
// kinds; malformed text is left for the parser to refuse. The field readers go through findField
// and report a missing, null or mistyped field as absent.
bool nestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and brackets after it stay uncounted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

std::optional<nlohmann::json> decodeDocument(std::string_view text) {
    if (text.size() > MAX_DOCUMENT_BYTES || !nestingWithin(text, MAX_DOCUMENT_DEPTH)) return std::nullopt;
    // The null argument means no parser callback; false makes a syntax error come back as a
    // discarded value instead of an exception.
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string encodeDocument(const nlohmann::json& value) {
    // The indent of -1 writes everything on one line, and false leaves non-ASCII characters as
    // UTF-8 rather than escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The pointer leads into the caller's object, so it must not outlive that object or a change to
// the field.
const nlohmann::json* findField(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<std::string> readString(const nlohmann::json& object, std::string_view key) {
    const auto* v = findField(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> readBool(const nlohmann::json& object, std::string_view key) {
    const auto* v = findField(object, key);
    if (v == nullptr || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<double> asNumber(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> readNumber(const nlohmann::json& object, std::string_view key) {
    const auto* v = findField(object, key);
    return v == nullptr ? std::nullopt : asNumber(*v);
}

std::optional<std::int64_t> asInteger(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    std::int64_t n = 0;
    // The library's is_number_integer() is true for unsigned values too, so they are taken first;
    // one above the signed maximum is refused before the cast could change it.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        n = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        // 3.0 is accepted as 3 and 3.5 is refused. The bounds are tested before the cast, which is
        // undefined for a value that does not fit.
        const double d = value.get<double>();
        // 2^63 bounds the conversion; beyond it (or with a fraction) the number is no whole count.
        if (!std::isfinite(d) || d != std::floor(d) || d >= 9223372036854775808.0 ||
            d < -9223372036854775808.0) {
            return std::nullopt;
        }
        n = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    // All three number forms meet here; both ends of the range are allowed.
    if (n < min || n > max) return std::nullopt;
    return n;
}

std::optional<std::int64_t> readInteger(const nlohmann::json& object, std::string_view key, std::int64_t min,
                                        std::int64_t max) {
    const auto* v = findField(object, key);
    return v == nullptr ? std::nullopt : asInteger(*v, min, max);
}

}  // namespace spectra
