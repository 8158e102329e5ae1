// The body of a score submission, taken apart before the game inside it is checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace spectra::server {

inline constexpr std::int64_t APPLICATION_ID = 1;
inline constexpr std::size_t MAX_DEVICE_ID_BYTES = 128;

struct Submission {
    std::string deviceId;
    std::int64_t market = 0;
    std::string name;  // checked with the game: a bad name is a refused game, not a bad request
    nlohmann::json gameData;
};

struct DecodedSubmission {
    std::optional<Submission> submission;
    std::string error;  // why the body is not a submission at all
};

DecodedSubmission decodeSubmission(std::string_view body);

// Markets are small numbers (1 Android, 2 Apple, 5 and 6 two Android stores); this bounds the rest.
bool isMarket(std::int64_t market);

// The same game always gives the same key: a digest of its canonical encoding.
std::string gameKey(const nlohmann::json& gameData);
// The key of an encoding already made (encodeDocument of the game).
std::string digestKey(std::string_view encodedGame);

}  // namespace spectra::server
