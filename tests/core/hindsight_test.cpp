// The look back: its best words agree with a brute force over the word list on the boards of a
// real game, it walks the boards the player had, and a day's game gets the computer's own game.
#include "core/hindsight.h"

#include <gtest/gtest.h>

#include "brute_force.h"
#include "core/daily_deal.h"
#include "core/move_log.h"
#include "core/turn_logic.h"
#include "game_data_fixture.h"
#include "support/played_games.h"

namespace spectra {
namespace {

// A day's game played by a player who knows only some of the words, so that its words are often
// not the best ones.
PublicRecord weakerPlayersGame(const std::vector<std::string>& known, const DictionaryHelper& dictionary,
                               const std::string& day) {
    const AutoPlayer player(test::joined(known));
    test::TempGame temp(100);
    GameData& game = temp.game;
    PatternEngine patterns;
    TurnLogic turn{game, dictionary, patterns};
    game.NewDailyGame(day);
    turn.startTurn();
    while (!turn.gameEnded()) {
        const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
        if (!move) break;
        game.Data.Public.TotalGameTime += 3000;
        if (!AutoPlayer::PlayMove(turn, *move)) break;
    }
    return game.Data.Public;
}

TEST(Hindsight, BestWordsAgreeWithABruteForceOnEveryBoardOfAGame) {
    const std::vector<std::string> words = test::someWordsOfTheList(2500, 21);
    const std::vector<std::string> known(words.begin(), words.begin() + 400);
    DictionaryHelper dictionary;
    ASSERT_TRUE(dictionary.Load(test::joined(words)));
    const AutoPlayer player(test::joined(words));
    const PublicRecord game = weakerPlayersGame(known, dictionary, "2027-03-14");
    ASSERT_GT(game.Words.size(), 5u);

    const auto look = lookBack(player, dictionary, game);
    ASSERT_TRUE(look);
    ASSERT_EQ(look->turns.size(), game.Words.size());
    std::vector<TileStack> board = dailyStacks("2027-03-14");
    int better = 0;
    for (std::size_t i = 0; i < game.Words.size(); ++i) {
        const HindsightTurn& t = look->turns[i];
        SCOPED_TRACE("turn " + std::to_string(t.turn));
        EXPECT_EQ(t.turn, static_cast<int>(i) + 1);
        EXPECT_EQ(t.word, game.Words[i].Word);
        EXPECT_EQ(t.value, game.Words[i].Value);
        EXPECT_EQ(t.sites, dailySites("2027-03-14", i));
        EXPECT_EQ(t.bestValue, test::bruteBest(words, board, t.sites));
        EXPECT_GE(t.bestValue, t.value);
        better += t.bestValue > t.value ? 1 : 0;
        for (std::size_t k = 0; k < t.bestStacks.size(); ++k)
            EXPECT_EQ(board[static_cast<std::size_t>(t.bestStacks[k] - 1)].front().character, t.bestWord[k]);
        for (int s : *game.Words[i].Stacks) board[static_cast<std::size_t>(s - 1)].erase(board[static_cast<std::size_t>(s - 1)].begin());
    }
    EXPECT_GT(better, 0);
    std::int64_t bestTotal = 0;
    for (const HindsightTurn& t : look->turns) bestTotal += t.bestValue;
    EXPECT_EQ(look->bestTotal, bestTotal);
    EXPECT_EQ(look->totalScore, game.TotalScore);
    EXPECT_DOUBLE_EQ(look->share, static_cast<double>(game.TotalScore) / static_cast<double>(bestTotal));
    EXPECT_LT(look->share, 1.0);

    // The computer player's own game on the day's deal: real moves, on the day's columns, to the end.
    ASSERT_TRUE(look->computerGame);
    const ComputerGame& own = *look->computerGame;
    std::vector<TileStack> fresh = dailyStacks("2027-03-14");
    std::int64_t total = 0;
    for (std::size_t n = 0; n < own.moves.size(); ++n) {
        const auto expected = player.FindBestMove(fresh, dailySites("2027-03-14", n));
        ASSERT_TRUE(expected);
        EXPECT_EQ(own.moves[n].word, expected->word);
        EXPECT_EQ(own.moves[n].score, expected->score);
        for (int s : own.moves[n].stacks) fresh[static_cast<std::size_t>(s - 1)].erase(fresh[static_cast<std::size_t>(s - 1)].begin());
        total += own.moves[n].score;
    }
    EXPECT_FALSE(player.FindBestMove(fresh, dailySites("2027-03-14", own.moves.size())));
    EXPECT_EQ(own.totalScore, total);
    EXPECT_GT(own.totalScore, game.TotalScore);
}

TEST(Hindsight, StepsAreOneSearchEachAndEndWithTheWholeLookBack) {
    const PublicRecord game = test::playedGame(5);
    HindsightSteps steps(test::computerPlayer(), test::wordList(), game);
    ASSERT_TRUE(steps.valid());
    std::size_t count = 0;
    while (steps.step()) ++count;
    EXPECT_TRUE(steps.done());
    EXPECT_FALSE(steps.step());
    // An ordinary deal: one step per turn and no computer game of its own.
    EXPECT_EQ(count, game.Words.size());
    EXPECT_FALSE(steps.result().computerGame);
    // The computer player played this game: every turn's best is the word it played.
    for (const HindsightTurn& t : steps.result().turns) EXPECT_EQ(t.bestValue, t.value) << t.word;
    EXPECT_DOUBLE_EQ(steps.result().share, 1.0);
}

TEST(Hindsight, NothingToLookBackAtWithoutALogThatReplays) {
    PublicRecord forged = test::playedGame(6);
    forged.Words[0].Pattern[0] = forged.Words[0].Pattern[0] == 'R' ? 'G' : 'R';
    PublicRecord old = test::playedGame(6);
    old.Deal.reset();
    for (WordRecord& w : old.Words) w.Stacks.reset(), w.Sites.reset();
    for (const PublicRecord* r : {&forged, &old}) {
        HindsightSteps steps(test::computerPlayer(), test::wordList(), *r);
        EXPECT_FALSE(steps.valid());
        EXPECT_FALSE(steps.step());
        EXPECT_FALSE(lookBack(test::computerPlayer(), test::wordList(), *r));
    }
}

}  // namespace
}  // namespace spectra
