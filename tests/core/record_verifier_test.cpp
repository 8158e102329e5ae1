// The check of a submitted game, on its own: whole games of the computer player.
#include "core/record_verifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/auto_player.h"
#include "core/turn_logic.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

TEST(RecordVerifier, AcceptsEveryGameTheComputerPlayerPlays) {
    // The dictionary and the player load the same text, so a word the player finds is not refused
    // for coming from another list.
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
    // The seed enters only through the clock; the game, random source and turn are rebuilt each
    // round, so no game inherits state.
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        ManualClock clock{seed};
        MersenneRandom random;
        GameData game{files, clock, random};
        PatternEngine patterns;
        TurnLogic turn{game, dictionary, patterns};
        game.NewGame();
        turn.startTurn();
        while (!turn.gameEnded()) {
            // Until the turn logic reports the end, a move must exist; the assertion also keeps an
            // empty optional from being dereferenced below.
            const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
            ASSERT_TRUE(move.has_value());
            // Time is added by hand before each move, so it stands at 3703.5 when the third is
            // played.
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
