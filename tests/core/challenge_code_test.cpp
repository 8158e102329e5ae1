// Challenge codes: every deal round-trips, and every text that is no code says why.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/challenge_code.h"
#include "core/game_record.h"
#include "core/share_text.h"

namespace spectra {
namespace {

// Turns 64-bit seeds into fourteen-character codes and back, then damages the codes to see what
// the decoder makes of them. A decoded result carries a seed when the text is a code and a problem
// text when it is not, so the tests read one or the other. The random generators start from fixed
// numbers, which makes a failing code come up again on the next run. The last test follows a
// record's seed into the message a player passes on.
TEST(ChallengeCode, EveryDealComesBackFromItsCodeInEitherForm) {
    std::mt19937_64 random(29);
    std::vector<std::uint64_t> seeds{0, 1, 31, 32, UINT64_MAX, UINT64_MAX - 1, 0x8000000000000000ull};
    // With the seven edge values above, 2007 seeds are tried; 31 and 32 sit on either side of the
    // point where a second five-bit digit is needed.
    for (int i = 0; i < 2000; ++i) seeds.push_back(random());
    for (const std::uint64_t seed : seeds) {
        const std::string code = challengeCode(seed);
        ASSERT_EQ(code.size(), CHALLENGE_CODE_LENGTH);
        EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos) << code;
        EXPECT_EQ(decodeChallengeCode(code).seed, seed) << code;
        EXPECT_EQ(decodeChallengeCode(groupedChallengeCode(seed)).seed, seed);
    }
    EXPECT_EQ(challengeCode(0), "00000000000000");
    // Sixty-four bits fill thirteen digits as 4 + 12 x 5, so the largest seed starts with F (15)
    // and goes on with twelve Zs. The last group is the thirteenth digit and the check, taken from
    // the code itself.
    EXPECT_EQ(groupedChallengeCode(UINT64_MAX), "FZZZ-ZZZZ-ZZZZ-" + challengeCode(UINT64_MAX).substr(12));
}

TEST(ChallengeCode, TypingIsForgivenAsFarAsItCanBe) {
    const std::uint64_t seed = 0x0123456789abcdefull;
    const std::string code = challengeCode(seed);
    std::string lower;
    for (const char c : code) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    EXPECT_EQ(decodeChallengeCode(lower).seed, seed);
    EXPECT_EQ(decodeChallengeCode("  " + groupedChallengeCode(seed) + " ").seed, seed);
    // O, I and L are read as the digits they look like.
    std::string looks = code;
    // This seed's top four bits are zero, so its code begins with 0 and at least one O is really
    // tried.
    for (char& c : looks) c = c == '0' ? 'O' : c == '1' ? 'l' : c;
    EXPECT_EQ(decodeChallengeCode(looks).seed, seed);
}

TEST(ChallengeCode, EverySingleMistypeAndNeighbourSwapIsCaught) {
    std::mt19937_64 random(7);
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (int n = 0; n < 50; ++n) {
        const std::string code = challengeCode(random());
        for (std::size_t i = 0; i < code.size(); ++i) {
            for (const char c : alphabet) {
                if (c == code[i]) continue;
                std::string typo = code;
                typo[i] = c;
                // Only 0 and Z, 31 apart, can stand for each other.
                const bool zeroZ = (code[i] == '0' && c == 'Z') || (code[i] == 'Z' && c == '0');
                if (!zeroZ) {
                    EXPECT_FALSE(decodeChallengeCode(typo).seed) << typo;
                }
            }
        }
        for (std::size_t i = 0; i + 1 < code.size(); ++i) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            // Swapping two equal neighbours gives the same valid code back, which the decoder must
            // accept.
            if (swapped == code) continue;
            const bool zeroZ = (code[i] == '0' && code[i + 1] == 'Z') || (code[i] == 'Z' && code[i + 1] == '0');
            if (!zeroZ) {
                EXPECT_FALSE(decodeChallengeCode(swapped).seed) << code << " swapped at " << i;
            }
        }
    }
}

TEST(ChallengeCode, TextThatIsNoCodeSaysWhy) {
    const std::string good = challengeCode(42);
    // Each text is paired with a piece of the message it must produce. The 41 hyphens hold no
    // digit at all, yet they must be called too long and not empty, so the length limit counts
    // separators too. The text with a NUL inside is built with its length, 13, or it would end at
    // the NUL.
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"", "No challenge code was given."},
        {"  - ", "No challenge code was given."},
        {good.substr(0, 13), "this one has 13."},
        {good + "7", "this one has more."},
        {std::string(41, '-'), "far longer"},
        {std::string(5000, 'A'), "far longer"},
        {good.substr(0, 13) + "U", "'U' is neither."},
        {good.substr(0, 13) + "%", "'%' is neither."},
        {"7K3M\n9QXA2BHDTF", "another character"},
        {std::string("7K3M9QXA2BHD\xc3\xa9"), "another character"},
        {std::string("7K3M9QXA2BH\0T", 13), "another character"},
        // The 65th bit, and a check that does not agree.
        {"G000000000000" + good.substr(13), "mistyped"},
        {good.substr(0, 13) + (good[13] == '0' ? "1" : "0"), "mistyped"},
    };
    for (const auto& c : cases) {
        const DecodedChallenge decoded = decodeChallengeCode(c.text);
        EXPECT_FALSE(decoded.seed) << c.text;
        EXPECT_NE(decoded.problem.find(c.says), std::string::npos) << c.text << ": " << decoded.problem;
    }
    EXPECT_TRUE(decodeChallengeCode(good).problem.empty());
    // The example the messages give is a code.
    EXPECT_TRUE(decodeChallengeCode("7MF4-Y2PS-D83V-8B").seed);
}

TEST(ChallengeCode, TheTextPassedOnNamesTheCodeTheScoreAndTheLinksAndNoTile) {
    PublicRecord record;
    // The top bits show how the code arises: 0111 is 7, then 10100 is 20 or M, 01111 is F and
    // 00100 is 4, giving 7MF4.
    record.Seed = 0x7a3c9e15b2d40f68ull;
    record.TotalScore = 4321;
    record.Words.resize(12);
    for (WordRecord& w : record.Words) {
        w.Word = "QUIZ";
        w.Pattern = "RRBB";
    }
    EXPECT_EQ(challengeText(record, DailyPlace{2, 3}, "https://tiles.example/"),
              "Spectra Tiles challenge 7MF4-Y2PS-D83V-8B\n"
              "4,321 points in 12 words, 2nd of 3. Can you beat it on the same deal?\n"
              "https://tiles.example/play/?deal=7MF4Y2PSD83V8B\n"
              "https://tiles.example/challenge/7MF4Y2PSD83V8B\n");
    // Before the service has placed it, and with no site to link to.
    record.Words.resize(1);
    // One word takes the singular, a missing place drops the "2nd of 3" part, and an empty site
    // drops both link lines.
    EXPECT_EQ(challengeText(record, std::nullopt, ""),
              "Spectra Tiles challenge 7MF4-Y2PS-D83V-8B\n4,321 points in 1 word. Can you beat it on the same deal?\n");
}

}  // namespace
}  // namespace spectra
