// The computer player against a brute force: every word of the list, every choice of tiles.
#include "core/auto_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "core/constants.h"
#include "core/turn_logic.h"
#include "brute_force.h"
#include "game_data_fixture.h"

namespace spectra {
namespace {

using test::bruteBest;
using test::joined;
using test::someWordsOfTheList;

// Checks the computer player in three ways: its best move against an exhaustive search on random
// boards, a whole game played through the turn logic, and its filtering of the word list. A move
// names a word, the stacks that spell it and a promised score, and the tests recompute that score
// from the tiles or compare it with the record the turn writes. Player and checker have to be
// given the same words, or their answers could not be compared.
TEST(AutoPlayer, FindsTheBestScoreABruteForceFinds) {
    const std::vector<std::string> words = someWordsOfTheList(2500, 3);
    const AutoPlayer player(joined(words));
    ASSERT_EQ(player.wordCount(), words.size());
    std::mt19937 rng(5);
    const std::string colours = "RBGYP";
    int found = 0;
    for (int board = 0; board < 40; ++board) {
        SCOPED_TRACE("board " + std::to_string(board));
        // Boards of 6 to 25 visible tiles with few colours, so that colour choices matter.
        std::vector<TileStack> stacks(STACK_COUNT);
        const int visible = std::uniform_int_distribution<int>(6, 25)(rng);
        // Colours come from the front of the string: a palette of 2 gives red and blue only, 5
        // gives all.
        const int palette = std::uniform_int_distribution<int>(2, 5)(rng);
        for (int s = 0; s < visible; ++s) {
            const char letter =
                Constants::Distribution()[std::uniform_int_distribution<std::size_t>(0, 124)(rng)];
            const char initial = colours[std::uniform_int_distribution<std::size_t>(
                0, static_cast<std::size_t>(palette - 1))(rng)];
            stacks[static_cast<std::size_t>(s)].push_back({colorFromInitial(initial).value(), letter});
        }
        // Mixes the filled stacks with the empty ones, so that a move's stack numbers cannot be
        // right by mere counting.
        std::shuffle(stacks.begin(), stacks.end(), rng);
        std::string sites(11, '0');
        // One bonus site per board, its digit running through 1 to 4: board 5 gives 1 + 5 % 4 = 2.
        sites[std::uniform_int_distribution<std::size_t>(0, 10)(rng)] = static_cast<char>('1' + board % 4);

        const auto move = player.FindBestMove(stacks, sites);
        const std::int64_t expected = bruteBest(words, stacks, sites);
        // A negative result means that no word can be spelled, and then the player must offer no
        // move.
        if (expected < 0) {
            EXPECT_FALSE(move.has_value());
            continue;
        }
        ++found;
        ASSERT_TRUE(move.has_value());
        EXPECT_EQ(move->score, expected) << move->word;
        // The move is real: distinct visible tiles spelling the word, worth what it claims.
        ASSERT_EQ(move->stacks.size(), move->word.size());
        std::set<int> distinct(move->stacks.begin(), move->stacks.end());
        EXPECT_EQ(distinct.size(), move->stacks.size());
        std::vector<PatternTile> tiles;
        for (std::size_t i = 0; i < move->stacks.size(); ++i) {
            const TileStack& stack = stacks.at(static_cast<std::size_t>(move->stacks[i] - 1));
            ASSERT_FALSE(stack.empty());
            EXPECT_EQ(stack.front().character, move->word[i]);
            tiles.push_back({stack.front().color, Constants::CharacterValue(move->word[i]), sites[i]});
        }
        // A new engine scores the tiles in word order, so the promised value is checked apart from
        // the search that found it.
        PatternEngine engine;
        engine.GetPattern(tiles);
        EXPECT_EQ(engine.CurrentPatternValue(), move->score);
    }
    // Guards against a run in which most boards have no word and the comparison is hardly made.
    EXPECT_GT(found, 25);
}

TEST(AutoPlayer, PlaysItsMoveThroughTheTurnAndScoresWhatItPromised) {
    test::TempGame temp(1234);
    GameData& game = temp.game;
    DictionaryHelper dictionary;
    const std::string list = joined(someWordsOfTheList(20000, 9));
    ASSERT_TRUE(dictionary.Load(list));
    PatternEngine patterns;
    TurnLogic turn{game, dictionary, patterns};
    const AutoPlayer player(list);
    game.NewGame();
    turn.startTurn();
    int moves = 0;
    // The turn ends when its dictionary sees no word, so while it goes on the player must find
    // one.
    while (!turn.gameEnded()) {
        const auto move = player.FindBestMove(game.Data.TileStacks, game.SiteString);
        ASSERT_TRUE(move.has_value()) << "the dictionary still sees a word in " << turn.getVisibleLetters();
        ASSERT_TRUE(AutoPlayer::PlayMove(turn, *move));
        ++moves;
        EXPECT_EQ(game.Data.Public.Words.back().Word, move->word);
        EXPECT_EQ(game.Data.Public.Words.back().Value, move->score);
        // Site types are drawn by the clock, so moving it lets the sites change between moves.
        temp.clock.advance(7);
    }
    EXPECT_GT(moves, 5);
    EXPECT_FALSE(player.FindBestMove(game.Data.TileStacks, game.SiteString).has_value());
}

TEST(AutoPlayer, KeepsOnlyWordsTheTilesCanSpell) {
    // Only AT and TO stay: lower case is raised and the carriage return dropped, while one letter,
    // an apostrophe, twelve letters and spaces each rule a line out.
    const AutoPlayer player("at\r\nA\nDON'T\nABCDEFGHIJKL\nto\nlast line without a feed");
    EXPECT_EQ(player.wordCount(), 2u);
    std::vector<TileStack> stacks(STACK_COUNT);
    stacks[4] = {{TileColor::Red, 'T'}};
    stacks[9] = {{TileColor::Red, 'A'}};
    const auto move = player.FindBestMove(stacks, "00000000000");
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->word, "AT");
    // Stacks are listed in the order of the letters, not of the board: A at index 9 is stack 10, T
    // at index 4 is stack 5.
    EXPECT_EQ(move->stacks, (std::vector<int>{10, 5}));
    EXPECT_EQ(move->score, 20);  // a red run of two: 10 x 2
}

}  // namespace
}  // namespace spectra
