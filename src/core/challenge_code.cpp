// Challenge codes: Crockford's base 32 with a weighted check digit.
#include "core/challenge_code.h"

namespace spectra {

namespace {

constexpr std::string_view ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t DATA_DIGITS = CHALLENGE_CODE_LENGTH - 1;

// A prime above every weight and below the alphabet's size: a single changed character, and
// two neighbours swapped, always change the sum (but for 0 and Z, 31 apart).
int checkDigit(const int (&digits)[DATA_DIGITS]) {
    int sum = 0;
    for (std::size_t i = 0; i < DATA_DIGITS; ++i) sum += static_cast<int>(i + 1) * digits[i];
    return sum % 31;
}

// The digit a typed character stands for, or -1.
int digitOf(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    const auto at = ALPHABET.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string challengeCode(std::uint64_t seed) {
    int digits[DATA_DIGITS];
    // 13 digits hold 65 bits: the first holds the top four.
    for (std::size_t i = DATA_DIGITS; i-- > 0;) {
        digits[i] = static_cast<int>(seed & 31u);
        seed >>= 5;
    }
    std::string code;
    for (const int d : digits) code += ALPHABET[static_cast<std::size_t>(d)];
    code += ALPHABET[static_cast<std::size_t>(checkDigit(digits))];
    return code;
}

std::string groupedChallengeCode(std::uint64_t seed) {
    const std::string code = challengeCode(seed);
    return code.substr(0, 4) + "-" + code.substr(4, 4) + "-" + code.substr(8, 4) + "-" + code.substr(12);
}

DecodedChallenge decodeChallengeCode(std::string_view text) {
    const auto no = [](std::string why) { return DecodedChallenge{std::nullopt, std::move(why)}; };
    const std::string shape = "A challenge code has 14 letters and digits, like 7MF4-Y2PS-D83V-8B";
    if (text.size() > MAX_CHALLENGE_INPUT) return no(shape + "; this text is far longer.");
    int digits[CHALLENGE_CODE_LENGTH];
    std::size_t count = 0;
    for (const char c : text) {
        if (c == '-' || c == ' ') continue;
        const int d = digitOf(c);
        if (d < 0) {
            const bool printable = c > ' ' && c < 127;
            return no(std::string("A challenge code holds only digits and the letters A to Z but U") +
                      (printable ? std::string("; '") + c + "' is neither." : "; this one holds another character."));
        }
        if (count == CHALLENGE_CODE_LENGTH) return no(shape + "; this one has more.");
        digits[count++] = d;
    }
    if (count == 0) return no("No challenge code was given.");
    if (count < CHALLENGE_CODE_LENGTH) return no(shape + "; this one has " + std::to_string(count) + ".");
    int data[DATA_DIGITS];
    for (std::size_t i = 0; i < DATA_DIGITS; ++i) data[i] = digits[i];
    // A first digit past F would need a 65th bit: no deal has it.
    if (data[0] > 15 || checkDigit(data) != digits[DATA_DIGITS])
        return no("This challenge code is mistyped: its characters do not agree. Check it against the one you were sent.");
    std::uint64_t seed = 0;
    for (const int d : data) seed = (seed << 5) | static_cast<std::uint64_t>(d);
    return {seed, {}};
}

}  // namespace spectra
