// The check of a submitted game, on its own: names as text, and whole games of the computer player.
#include "core/record_verifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/auto_player.h"
#include "core/turn_logic.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

TEST(PlayerName, IsOneToThirteenBytesOfTextWithoutControls) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"A", true},
        {"Thirteen bytes", false},  // 14
        {"Thirteen byte", true},
        {"J\xC3\xB6rg", true},                                       // ö
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D", true},  // four CJK letters, 12 bytes
        {"", false},
        {"tab\there", false},
        {"del\x7F", false},
        {"c1\xC2\x85", false},           // NEXT LINE, a C1 control
        {"over\xC0\xAF", false},         // an overlong "/"
        {"half\xE6\x97", false},         // cut in the middle of a letter
        {"sur\xED\xA0\x80", false},      // a UTF-16 surrogate
        {"big\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"  ", true},                    // spaces count as entered, as on the game-over screen
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPlayerName(c.name), c.valid) << c.name;
}

TEST(RecordVerifier, AcceptsEveryGameTheComputerPlayerPlays) {
    std::ifstream in(std::string(SPECTRA_SOURCE_ASSETS) + "/dictionary/en-us.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    DictionaryHelper dictionary;
    ASSERT_TRUE(dictionary.Load(text.str()));
    const AutoPlayer player(text.str());
    const RecordVerifier verifier(dictionary);
    test::TempDir dir;
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        ManualClock clock{seed};
        MersenneRandom random;
        GameData game{files, clock, random};
        PatternEngine patterns;
        TurnLogic turn{game, dictionary, patterns};
        game.NewGame();
        turn.startTurn();
        while (!turn.gameEnded()) {
            const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
            ASSERT_TRUE(move.has_value());
            game.Data.Public.TotalGameTime += 1234.5;
            ASSERT_TRUE(AutoPlayer::PlayMove(turn, *move));
        }
        PublicRecord record = game.Data.Public;
        record.ApplicationVersion = "1.0";
        const Verdict verdict = verifier.verify("Robot", toJson(record));
        EXPECT_TRUE(verdict.accepted) << "seed " << seed << ": " << verdict.reason;
        ASSERT_TRUE(verdict.record.has_value());
        EXPECT_EQ(*verdict.record, record);
    }
}

}  // namespace
}  // namespace spectra
