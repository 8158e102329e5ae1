// A challenge code: an issued deal written so that a friend can type it, read it aloud or open
// it as a link. Fourteen characters of the base-32 alphabet that leaves out I, L, O and U (read
// as 1, 1 and 0 when typed; U is never a character): thirteen carry the deal's 64 bits, the last
// is a check, so that a mistyped code is told from a deal nobody was dealt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace spectra {

inline constexpr std::size_t CHALLENGE_CODE_LENGTH = 14;
// Beyond this much text nothing is read: no code is that long, whatever dashes and spaces it holds.
inline constexpr std::size_t MAX_CHALLENGE_INPUT = 40;

// "7MF4Y2PSD83V8B": the form links and the service use.
std::string challengeCode(std::uint64_t seed);
// "7MF4-Y2PS-D83V-8B": the form a player reads.
std::string groupedChallengeCode(std::uint64_t seed);

struct DecodedChallenge {
    std::optional<std::uint64_t> seed;
    std::string problem;  // with no seed: why the text is no code, one sentence for the player
};
// Any text from outside: case, dashes and spaces are forgiven, nothing else.
DecodedChallenge decodeChallengeCode(std::string_view text);

}  // namespace spectra
