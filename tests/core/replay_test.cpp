// Replaying games from their deal: real games replay, and each kind of forged move log is refused
// with the reason that names what cannot be.
#include "core/replay.h"

#include <gtest/gtest.h>

#include "core/constants.h"
#include "core/daily_deal.h"
#include "core/move_log.h"
#include "core/pattern_engine.h"
#include "support/played_games.h"

namespace spectra {
namespace {

const PublicRecord& dailyGame() {
    static const PublicRecord game = test::playedGame(11, std::string("2026-12-24"));
    return game;
}

// A deal the service issued: dealt and drawn from its seed alone.
const PublicRecord& issuedGame() {
    static const PublicRecord game = test::playedGame(13, std::nullopt, 0x0123456789abcdefull);
    return game;
}

const PublicRecord& ordinaryGame() {
    static const PublicRecord game = test::playedGame(12);
    return game;
}

// The first pair of words i < j where j takes a tile that i uncovered.
std::pair<std::size_t, std::size_t> wordsSharingAStack(const PublicRecord& game) {
    for (std::size_t j = 1; j < game.Words.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            for (int s : *game.Words[i].Stacks) {
                const auto& later = *game.Words[j].Stacks;
                if (std::find(later.begin(), later.end(), s) != later.end()) return {i, j};
            }
        }
    }
    return {0, 0};
}

// The value the scorer gives a word with these colours and sites.
std::int64_t scored(const WordRecord& w) {
    std::vector<PatternTile> tiles;
    for (std::size_t k = 0; k < w.Word.size(); ++k)
        tiles.push_back({colorFromInitial(w.Pattern[k]).value(), Constants::CharacterValue(w.Word[k]),
                         w.TileModifiers[k]});
    PatternEngine engine;
    engine.GetPattern(tiles);
    return engine.CurrentPatternValue();
}

TEST(Replay, RealGamesReplay) {
    ASSERT_GT(dailyGame().Words.size(), 10u);
    EXPECT_EQ(replayGame(test::wordList(), dailyGame()).reason, "");
    EXPECT_TRUE(replayGame(test::wordList(), dailyGame()).verified);
    EXPECT_TRUE(replayGame(test::wordList(), ordinaryGame()).verified);
    ASSERT_GT(issuedGame().Words.size(), 10u);
    EXPECT_EQ(replayGame(test::wordList(), issuedGame()).reason, "");
    // The record carries the seed, never the board, and reads back the same.
    const nlohmann::json wire = toJson(issuedGame());
    EXPECT_EQ(wire["Seed"], "0123456789abcdef");
    EXPECT_FALSE(wire.contains("Deal"));
    EXPECT_EQ(parsePublicRecord(wire), issuedGame());
    EXPECT_EQ(dealOf(issuedGame()), seededStacks(0x0123456789abcdefull));
    EXPECT_NE(seededStacks(0x0123456789abcdefull), seededStacks(0x0123456789abcdeeull));
}

struct Forgery {
    const char* name;
    PublicRecord (*forge)();
    const char* reason;  // a part of the reason that names the fault
};

PublicRecord tileFromUnderAnother() {
    // The later word played first takes the tile that was still under the earlier word's.
    PublicRecord g = ordinaryGame();
    const auto [i, j] = wordsSharingAStack(g);
    std::swap(g.Words[i].Word, g.Words[j].Word);
    std::swap(g.Words[i].Pattern, g.Words[j].Pattern);
    std::swap(g.Words[i].Stacks, g.Words[j].Stacks);
    std::swap(g.Words[i].Value, g.Words[j].Value);
    std::swap(g.Words[i].TileModifiers, g.Words[j].TileModifiers);
    std::swap(g.Words[i].Sites, g.Words[j].Sites);
    return g;
}

PublicRecord colourChanged() {
    PublicRecord g = dailyGame();
    char& initial = g.Words[2].Pattern[0];
    initial = initial == 'R' ? 'B' : 'R';
    g.Words[2].Value = scored(g.Words[2]);
    return g;
}

// Moves the first bonus of a word with one to another site, in its column and under its letters;
// rescored, the word's value follows the move.
PublicRecord siteBonusMoved(PublicRecord g, bool rescore) {
    for (WordRecord& w : g.Words) {
        const auto at = w.TileModifiers.find_first_not_of('0');
        if (at == std::string::npos || w.Word.size() < 2) continue;
        const std::size_t to = at == 0 ? 1 : 0;
        if (w.TileModifiers[to] != '0') continue;
        std::swap(w.TileModifiers[at], w.TileModifiers[to]);
        std::swap((*w.Sites)[at], (*w.Sites)[to]);
        if (rescore) w.Value = scored(w);
        return g;
    }
    ADD_FAILURE() << "no word on a bonus site";
    return g;
}

PublicRecord wordTheBoardCouldNotGive() {
    // Another word of the list, laid as if on the first word's stacks.
    PublicRecord g = ordinaryGame();
    WordRecord& w = g.Words[0];
    w.Word = w.Word.size() == 2 ? "ZA" : std::string("QI") + std::string(w.Word.size() - 2, 'S');
    w.Value = scored(w);
    return g;
}

PublicRecord stackGivenTwice() {
    PublicRecord g = ordinaryGame();
    (*g.Words[1].Stacks)[1] = (*g.Words[1].Stacks)[0];
    return g;
}

PublicRecord scoreRaised() {
    PublicRecord g = dailyGame();
    g.TotalScore += 1;
    return g;
}

PublicRecord withoutLog() {
    PublicRecord g = ordinaryGame();
    g.Deal.reset();
    for (WordRecord& w : g.Words) {
        w.Stacks.reset();
        w.Sites.reset();
    }
    return g;
}

TEST(Replay, ForgedMoveLogsAreRefusedWithTheirReason) {
    const Forgery forgeries[] = {
        {"a tile from under another", tileFromUnderAnother, "whose top tile is"},
        {"a colour changed", colourChanged, "whose top tile is"},
        {"a bonus moved on the day's deal", [] { return siteBonusMoved(dailyGame(), true); },
         "the deal's column is"},
        {"a bonus moved on an issued deal", [] { return siteBonusMoved(issuedGame(), true); },
         "the deal's column is"},
        // Another deal's columns were drawn on the player's clock: only their values can be checked.
        {"a bonus moved under a word that keeps its value", [] { return siteBonusMoved(ordinaryGame(), false); },
         "is worth"},
        {"a word the board could not give", wordTheBoardCouldNotGive, "whose top tile is"},
        {"one stack giving two letters of a word", stackGivenTwice, "which gave letter 1 already"},
        {"a total raised", scoreRaised, "TotalScore is"},
        {"no move log", withoutLog, "no move log"},
    };
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.name);
        const ReplayVerdict verdict = replayGame(test::wordList(), f.forge());
        EXPECT_FALSE(verdict.verified);
        EXPECT_NE(verdict.reason.find(f.reason), std::string::npos) << verdict.reason;
        EXPECT_FALSE(verdict.reason.empty());
    }
}

TEST(Replay, ASavedGameMustBeWhatItsMovesLeave) {
    GameRecord saved;
    saved.Public = dailyGame();
    saved.TileStacks = walkMoveLog(saved.Public).board;
    const std::string column = dailySites("2026-12-24", saved.Public.Words.size());
    for (const char digit : column) saved.DropSiteTypes.push_back(siteFromDigit(digit).value());
    EXPECT_TRUE(replaySavedGame(test::wordList(), saved).verified);

    GameRecord moved = saved;
    for (std::size_t s = 1; s < moved.TileStacks.size() && moved.TileStacks == saved.TileStacks; ++s)
        std::swap(moved.TileStacks[0], moved.TileStacks[s]);
    ASSERT_NE(moved.TileStacks, saved.TileStacks);
    EXPECT_EQ(replaySavedGame(test::wordList(), moved).reason, "the board is not what the words leave of the deal");

    GameRecord redrawn = saved;
    redrawn.DropSiteTypes.assign(SITE_COUNT, SiteType::Normal);
    if (column != std::string(SITE_COUNT, '0')) {
        EXPECT_NE(replaySavedGame(test::wordList(), redrawn).reason.find("the deal's column is"), std::string::npos);
    }
}

}  // namespace
}  // namespace spectra
