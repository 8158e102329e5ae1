// Decoding JSON text from files and the web without exceptions, and reading typed fields out of
// the decoded value. A field of the wrong type reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace spectra {

// Beyond these a document is invalid before it is decoded: the decoder and the encoder both
// recurse, and nothing the game writes comes near either limit.
inline constexpr std::size_t MAX_DOCUMENT_BYTES = 4u * 1024u * 1024u;
inline constexpr int MAX_DOCUMENT_DEPTH = 64;

// True when no array or object in the text nests deeper than maxDepth (strings are skipped).
bool nestingWithin(std::string_view text, int maxDepth);

// The decoded value, or absent for text that is too large, too deep or not valid JSON.
std::optional<nlohmann::json> decodeDocument(std::string_view text);

// Encoding that never throws: text that is not valid UTF-8 is written with replacement characters.
std::string encodeDocument(const nlohmann::json& value);

// Field readers; absent when the object lacks the key, the value is null or of another type.
const nlohmann::json* findField(const nlohmann::json& object, std::string_view key);
std::optional<std::string> readString(const nlohmann::json& object, std::string_view key);
std::optional<bool> readBool(const nlohmann::json& object, std::string_view key);
// A finite number.
std::optional<double> readNumber(const nlohmann::json& object, std::string_view key);
// A whole number within [min, max]; a real with no fraction counts.
std::optional<std::int64_t> readInteger(const nlohmann::json& object, std::string_view key,
                                        std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                        std::int64_t max = std::numeric_limits<std::int64_t>::max());
// The same for a value that is not inside an object.
std::optional<std::int64_t> asInteger(const nlohmann::json& value,
                                      std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                      std::int64_t max = std::numeric_limits<std::int64_t>::max());
std::optional<double> asNumber(const nlohmann::json& value);

}  // namespace spectra
