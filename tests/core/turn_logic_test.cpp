// The turn logic on hand-made boards: taking, placing, moving and removing letters, the word
// buttons, the accept sequence and its statistics, and the ways a game ends.
#include "core/turn_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/constants.h"
#include "game_data_fixture.h"
#include "turn_recorder.h"

namespace spectra {
namespace {

// Plays turns on boards written as text and checks what the turn logic returns, what it leaves in
// the game data and what it reports to its listener. The fixture joins one game, a dictionary
// loaded from this short list, a pattern engine and a recorder that keeps the reports as text
// lines. A test lays out a board with setBoard, which also starts the turn, takes letters by stack
// number, and then compares the turn, the game and the recorder. Stack and letter numbers count
// from 1, while the vectors behind them count from 0.
constexpr std::string_view WORDS = "A\nAT\nTEA\nEAT\nQA\nAQ\nGAZE\nBOAT\nTO\nINFORMATION\n";

// Members are built in the order written, and turn is built from dictionary, patterns and view, so
// it has to stay below them. The game belongs to the base fixture and exists before them.
struct TurnTest : test::GameDataFixture {
    DictionaryHelper dictionary;
    PatternEngine patterns;
    test::TurnRecorder view{&game};
    TurnLogic turn{game, dictionary, patterns, view.listener()};

    void SetUp() override { ASSERT_TRUE(dictionary.Load(WORDS)); }

    // Stacks 1.. from text such as "AR TB" (A red on top of T blue); a missing stack is filled
    // with J tiles, which spell nothing in the list; "-" is an empty stack.
    void setBoard(const std::vector<std::string>& stacks, std::string sites = "00000000000") {
        game.Data.TileStacks.assign(STACK_COUNT, TileStack{});
        for (std::size_t s = 0; s < STACK_COUNT; ++s) {
            const std::string text = s < stacks.size() ? stacks[s] : "JP JP JP";
            // A tile takes three characters: letter, colour initial, space. "AR TB" is read at 0
            // and 3, and the first tile pushed is the front of the stack, which is its visible
            // top.
            for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
                if (text[i] == '-') break;
                game.Data.TileStacks[s].push_back(BoardTile{colorFromInitial(text[i + 1]).value(), text[i]});
            }
        }
        setSites(sites);
        // Comes last, so that the turn starts from the finished board and sites.
        turn.startTurn();
    }
    // The game holds the sites twice, as a digit string and as a list of types, and both are set
    // here so that they agree. A digit without a site type makes value() throw and fails the test.
    void setSites(const std::string& sites) {
        game.SiteString = sites;
        game.Data.DropSiteTypes.clear();
        for (char digit : sites) game.Data.DropSiteTypes.push_back(siteFromDigit(digit).value());
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the checks after a
    // failed take still run.
    void take(std::initializer_list<int> stacks) {
        for (int s : stacks) ASSERT_TRUE(turn.TakeTile(s)) << "stack " << s;
    }
    // Besides collecting the dimmed stacks, compares the turn's answer for each stack with the
    // dimming the recorder built up from the reports, so a lost or extra report fails here.
    std::vector<int> dimmedStacks() const {
        std::vector<int> out;
        for (int s = 1; s <= STACK_COUNT; ++s) {
            EXPECT_EQ(turn.isDimmed(s), view.dimmed[static_cast<std::size_t>(s - 1)]) << "stack " << s;
            if (turn.isDimmed(s)) out.push_back(s);
        }
        return out;
    }
    // The last word reported is the word as it stands.
    void expectShownWordFollowsWord() const {
        ASSERT_EQ(game.WordLength, static_cast<int>(game.Word.size()));
        EXPECT_EQ(view.word, game.Word);
    }
};

// The lone A is in the list, so the length alone keeps the use button off, while reset is already
// possible.
TEST_F(TurnTest, OneLetterWordNeverEnablesUseEvenWhenTheListHoldsIt) {
    setBoard({"AR"});
    take({1});
    EXPECT_FALSE(turn.useEnabled());
    EXPECT_FALSE(view.useEnabled);
    EXPECT_TRUE(view.resetEnabled);
    EXPECT_EQ(view.wordValue, 0);
    EXPECT_FALSE(turn.AcceptWord());
    EXPECT_TRUE(game.Data.Public.Words.empty());
}

TEST_F(TurnTest, TakingATileReportsTheDimTheTileAndTheScoredWord) {
    setBoard({"AR", "TB"});
    take({1});
    const std::size_t mark = view.log.size();
    take({2});
    // The value 2 is A and T at 1 point each, with no colour pattern. A valid word without a
    // pattern has 0 records, which differs from the "none" reported for an empty word.
    EXPECT_EQ(view.logFrom(mark),
              (std::vector<std::string>{"dim 2", "taken 2 at 2", "word 2 valid 2 records 0"}));
    const auto& word = std::get<WordChanged>(view.events.back());
    EXPECT_EQ(word.records, patterns.CurrentPattern());
    expectShownWordFollowsWord();
    EXPECT_EQ(turn.wordText(), "AT");
    EXPECT_EQ(game.Word[1].value, 1);
    EXPECT_EQ(game.Word[1].boardIndex, 2);
    EXPECT_EQ(game.Word[1].color, TileColor::Blue);
}

// A typed letter takes the tile that makes the word worth most with it, a tie going to board order;
// where the word with it is in the list, each candidate's worth is checked against the word's own
// scoring with that tile taken and put back.
TEST_F(TurnTest, ATypedLetterTakesTheTileWorthMostToTheWord) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<int> taken;
        char letter;
        // The stack number that should be chosen; 0 means that no stack offers the letter.
        int expected;
    };
    // In the second case a blue T makes a run with the blue A, so stack 3 beats the earlier stack
    // 2. In the third, blue E and red A are followed by a blue T, since B R B is worth more than
    // ending on the run R R.
    const std::vector<Case> cases = {
        {"a tie goes to board order", {"AR", "TG", "TY"}, {1}, 'T', 2},
        {"a colour that matches the word", {"AB", "TR", "TB"}, {1}, 'T', 3},
        {"two colours alternating", {"EB", "AR", "TR", "TB"}, {1, 2}, 'T', 4},
        {"a stack in the word is passed over", {"AB", "AB", "TB"}, {1}, 'A', 2},
        {"no tile of that letter", {"TB", "ER"}, {}, 'Q', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setBoard(c.board);
        for (int stack : c.taken) ASSERT_TRUE(turn.TakeTile(stack));
        EXPECT_EQ(turn.bestStackFor(c.letter), c.expected);
        for (int stack = 1; stack <= STACK_COUNT; ++stack) {
            const auto& tiles = game.Data.TileStacks[static_cast<std::size_t>(stack - 1)];
            // canPick is asked first, so that front() is not called on an empty stack.
            if (!turn.canPick(stack) || tiles.front().character != c.letter) continue;
            const int predicted = turn.valueWith(stack);
            ASSERT_TRUE(turn.TakeTile(stack));
            // Only a word in the list has a score to compare with. A second A makes "AA", which is
            // not in the list, so that prediction is not compared.
            if (turn.useEnabled()) {
                EXPECT_EQ(predicted, patterns.CurrentPatternValue()) << "stack " << stack;
            }
            // The tile just taken is the last letter, so its position equals the word length.
            // Taking it off gives the next candidate the same starting word.
            ASSERT_TRUE(turn.RemoveLetter(game.WordLength));
        }
        EXPECT_EQ(turn.bestStackFor(c.letter), c.expected) << "trying each changed nothing";
    }
}

TEST_F(TurnTest, ElevenLettersLockTheBoardAndRemovingAnyOneUnlocksAllButTheRest) {
    const std::string word = "INFORMATION";
    std::vector<std::string> stacks;
    // One green stack for each letter, so letter k comes from stack k. The loop further down
    // relies on this match.
    for (char c : word) stacks.push_back(std::string{c, 'G'});
    setBoard(stacks);
    for (int s = 1; s <= 11; ++s) take({s});
    EXPECT_TRUE(turn.boardLocked());
    // The lock comes before the word's report, so a screen sees the whole board dimmed with it.
    EXPECT_EQ(
        view.logFrom(view.log.size() - 2),
        (std::vector<std::string>{"locked", "word 11 valid " + std::to_string(view.wordValue) + " records " +
                                                std::to_string(patterns.CurrentPattern()->size())}));
    EXPECT_EQ(dimmedStacks().size(), 25u);
    EXPECT_TRUE(turn.useEnabled());
    // Stack 20 holds a J that is not in the word, so what refuses it is the lock and not its own
    // use.
    EXPECT_FALSE(turn.TakeTile(20));
    EXPECT_FALSE(turn.PlaceTile(20, 1));

    for (int k = 1; k <= 11; ++k) {
        SCOPED_TRACE("letter " + std::to_string(k));
        ASSERT_TRUE(turn.RemoveLetter(k));
        EXPECT_FALSE(turn.boardLocked());
        std::vector<int> expected;
        for (int s = 1; s <= 11; ++s) {
            if (s != k) expected.push_back(s);
        }
        // The unlock must undim the 14 stacks outside the word and the one just freed, and leave
        // the other ten dimmed.
        EXPECT_EQ(dimmedStacks(), expected);
        EXPECT_FALSE(turn.useEnabled());
        expectShownWordFollowsWord();
        // Laying it back where it was, without a drag, makes the word and the lock again.
        ASSERT_TRUE(turn.PlaceTile(k, k));
        EXPECT_EQ(turn.wordText(), word);
        EXPECT_TRUE(turn.boardLocked());
        EXPECT_EQ(dimmedStacks().size(), 25u);
        expectShownWordFollowsWord();
    }
}

// After the T goes, the word is "A": too short to use, but there is still something to reset.
// After the A goes, nothing is left for either button.
TEST_F(TurnTest, RemovingTheLastLetterDisablesBothButtonsAndShowsZero) {
    setBoard({"AR", "TB"});
    take({1, 2});
    EXPECT_EQ(view.wordValue, 2);
    ASSERT_TRUE(turn.RemoveLetter(2));
    EXPECT_FALSE(turn.useEnabled());
    EXPECT_TRUE(turn.resetEnabled());
    const std::size_t mark = view.log.size();
    ASSERT_TRUE(turn.RemoveLetter(1));
    EXPECT_EQ(view.logFrom(mark),
              (std::vector<std::string>{"undim 1", "removed 1 to 1", "word 0 invalid 0 records none"}));
    EXPECT_FALSE(view.useEnabled);
    EXPECT_FALSE(view.resetEnabled);
    EXPECT_TRUE(dimmedStacks().empty());
    EXPECT_FALSE(patterns.CurrentPattern().has_value());
    EXPECT_FALSE(turn.ResetWord());
}

TEST_F(TurnTest, AMovedLetterTakesTheBonusOfItsNewSite) {
    // Q red, A blue: no pattern, so the value is the letters with the doubleLetter on site 2.
    setBoard({"QR", "AB"}, "01000000000");
    take({1, 2});
    EXPECT_EQ(turn.wordText(), "QA");
    // Q counts 10 and A counts 1, doubled on site 2: 10 + 2 x 1 = 12.
    EXPECT_EQ(view.wordValue, 12);
    ASSERT_TRUE(turn.MoveLetter(1, 2));
    EXPECT_EQ(turn.wordText(), "AQ");
    // The bonus stays with the site, so now the Q is doubled: 1 + 2 x 10 = 21.
    EXPECT_EQ(view.wordValue, 21);
    // The move is the last line but one, because the new word is reported after it.
    EXPECT_EQ(view.log[view.log.size() - 2], "moved 1 to 2");
    EXPECT_EQ(game.Word[1].siteType, '1');
    EXPECT_EQ(game.Word[0].siteType, '0');
    expectShownWordFollowsWord();
}

TEST_F(TurnTest, ADropDuringADragInsertsTheLiftedTile) {
    setBoard({"TR", "ER", "AB"});
    take({1, 3});  // "TA", not a word
    // The touch layer lifts stack 2 and drops it on site 2.
    turn.setStackDimmed(2, true);
    // Marked after the lift, so that a dim reported by the lift itself is not counted as part of
    // the drop.
    const std::size_t mark = view.log.size();
    ASSERT_TRUE(turn.PlaceTile(2, 2));
    EXPECT_EQ(turn.wordText(), "TEA");
    EXPECT_TRUE(turn.useEnabled());
    expectShownWordFollowsWord();
    // Already dimmed by the drag: not dimmed a second time.
    EXPECT_EQ(view.logFrom(mark).front(), "taken 2 at 2");
    EXPECT_EQ(dimmedStacks(), (std::vector<int>{1, 2, 3}));
}

TEST_F(TurnTest, OperationsWhosePreconditionFailsChangeNothing) {
    setBoard({"AR", "TB", "-", "ER"});
    take({1, 2});
    struct Case {
        const char* name;
        std::function<bool()> call;
    };
    // The word has two letters, so a new one may go to positions 1 to 3 and 4 is past the end.
    // Stack 4 holds a free E, which leaves the position as the reason its two cases fail.
    const std::vector<Case> cases{
        {"take a dimmed stack", [&] { return turn.TakeTile(1); }},
        {"take an empty stack", [&] { return turn.TakeTile(3); }},
        {"take stack 0", [&] { return turn.TakeTile(0); }},
        {"take stack 26", [&] { return turn.TakeTile(26); }},
        {"place a stack in the word", [&] { return turn.PlaceTile(2, 1); }},
        {"place an empty stack", [&] { return turn.PlaceTile(3, 1); }},
        {"place at 0", [&] { return turn.PlaceTile(4, 0); }},
        {"place past the end", [&] { return turn.PlaceTile(4, 4); }},
        {"remove 0", [&] { return turn.RemoveLetter(0); }},
        {"remove past the end", [&] { return turn.RemoveLetter(3); }},
        {"move from past the end", [&] { return turn.MoveLetter(3, 1); }},
        {"move to 0", [&] { return turn.MoveLetter(1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto word = game.Word;
        const std::size_t logSize = view.log.size();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(game.Word, word);
        // A refused call must report nothing either, or a screen would redraw for a change that
        // did not happen.
        EXPECT_EQ(view.log.size(), logSize);
    }
}

TEST_F(TurnTest, AcceptRunsItsStepsInOrder) {
    // Stacks 3 and 4 keep another AT on the board, so that the accept is not followed by the end
    // of the game.
    setBoard({"AR AR", "TB TB", "AR", "TB"});
    take({1, 2});
    const std::size_t mark = view.log.size();
    ASSERT_TRUE(turn.AcceptWord());
    // The word is reported with the new total before its tiles are popped, and both stacks are
    // popped before either is undimmed. The empty word comes last, when the board has settled.
    EXPECT_EQ(
        view.logFrom(mark),
        (std::vector<std::string>{"accepted AT total 2 words 1", "pop 1 left 1", "pop 2 left 1", "undim 1",
                                  "undim 2", "cleared accepted", "word 0 invalid 0 records none"}));
    EXPECT_FALSE(turn.gameEnded());
    EXPECT_TRUE(game.Word.empty());
    EXPECT_EQ(game.Data.TileStacks[0].size(), 1u);
}

TEST_F(TurnTest, TheLastTileOfAStackLeavesItEmptyUndimmedAndUnpickable) {
    setBoard({"AR", "TB TG", "AR", "TB"});
    take({1, 2});
    ASSERT_TRUE(turn.AcceptWord());
    EXPECT_TRUE(game.Data.TileStacks[0].empty());
    // An emptied stack keeps its place in the list; removing it would shift the numbers of the
    // stacks behind it.
    EXPECT_EQ(game.Data.TileStacks.size(), 25u);
    EXPECT_TRUE(dimmedStacks().empty());
    ASSERT_EQ(view.pops, (std::vector<StackPopped>{{1, 0}, {2, 1}}));
    EXPECT_TRUE(view.pops[0].emptied());
    EXPECT_FALSE(view.pops[1].emptied());
    // The empty stack 1 adds no letter: T, A and T come from stacks 2 to 4, and the J tiles from
    // the 21 filled ones.
    EXPECT_EQ(turn.getVisibleLetters(), "TAT" + std::string(21, 'J'));
    EXPECT_FALSE(turn.canPick(1));
    EXPECT_FALSE(turn.TakeTile(1));
    EXPECT_FALSE(turn.gameEnded());
}

TEST_F(TurnTest, RecordAndStatisticsOfAnAcceptedWord) {
    // G A Z E on red, red, purple, red: the alternation R P R beats the run R R.
    setBoard({"GR", "AR", "ZP", "ER"}, "00000000000");
    game.Data.Public.TotalGameTime = 125828.059;
    take({1, 2, 3, 4});
    EXPECT_EQ(view.wordValue, 242);
    ASSERT_TRUE(turn.AcceptWord());
    const PublicRecord& pub = game.Data.Public;
    ASSERT_EQ(pub.Words.size(), 1u);
    const WordRecord& record = pub.Words[0];
    EXPECT_EQ(record.Word, "GAZE");
    EXPECT_EQ(record.Pattern, "RRPR");
    EXPECT_EQ(record.Value, 242);
    EXPECT_EQ(record.TileModifiers, "0000");
    EXPECT_EQ(record.GameTimeWhenCreated, 125828.059);
    const GameStatistics& st = pub.Statistics;
    EXPECT_EQ(st.TotalRed, 3);
    EXPECT_EQ(st.TotalPurple, 1);
    EXPECT_EQ(st.TotalBlue + st.TotalGreen + st.TotalYellow, 0);
    EXPECT_EQ(st.TotalWords, 1);
    EXPECT_EQ(st.TotalCharacters, 4);
    // The index is the word length, so a four-letter word counts at 4.
    EXPECT_EQ(st.TotalLetterWords[4], 1);
    EXPECT_EQ(st.TotalAlternating, 1);
    // The run R R that lost to the alternation must not be counted as well.
    EXPECT_EQ(st.TotalMatching + st.TotalTwoPlusTwo + st.TotalUnique, 0);
    ASSERT_TRUE(st.BestWord.has_value());
    EXPECT_EQ(*st.BestWord, record);
    EXPECT_EQ(pub.TotalScore, 242);
    ASSERT_EQ(view.accepted.size(), 1u);
    EXPECT_EQ(view.accepted[0], (WordAccepted{record, 242, 1}));
}

TEST_F(TurnTest, TileModifiersAreTheSitesUnderTheLetters) {
    // There are eleven sites but the record keeps one digit per letter, here the first four.
    setBoard({"BR", "OB", "AG", "TY"}, "01300000000");
    take({1, 2, 3, 4});
    ASSERT_TRUE(turn.AcceptWord());
    EXPECT_EQ(game.Data.Public.Words.at(0).TileModifiers, "0130");
}

TEST_F(TurnTest, ALaterWordOfEqualValueLeavesBestWordAlone) {
    setBoard({"AR AR AR", "TB TB TB", "AR", "TB"});
    take({1, 2});
    ASSERT_TRUE(turn.AcceptWord());
    // The first accept drew new sites. Without this reset a bonus could make the second AT worth
    // more than the first, and the tie under test would be gone.
    setSites("00000000000");
    // Both records read AT with the same value, so the time is what tells them apart: 0 for the
    // first, 5000 for the second.
    game.Data.Public.TotalGameTime = 5000;
    take({1, 2});
    ASSERT_TRUE(turn.AcceptWord());
    // A reference and not a copy, so the last check sees the statistics after the third word too.
    const GameStatistics& st = game.Data.Public.Statistics;
    ASSERT_EQ(game.Data.Public.Words.size(), 2u);
    EXPECT_EQ(game.Data.Public.Words[0].Value, game.Data.Public.Words[1].Value);
    ASSERT_TRUE(st.BestWord.has_value());
    EXPECT_EQ(st.BestWord->GameTimeWhenCreated, 0);
    // A strictly better one takes over: T E A on a tripleWord site.
    setBoard({"TR", "ER", "AB", "AR", "TB"}, "40000000000");
    take({1, 2, 3});
    ASSERT_TRUE(turn.AcceptWord());
    EXPECT_EQ(st.BestWord->Word, "TEA");
}

TEST_F(TurnTest, ClearingKeepsTheSiteTypesAndAcceptingDrawsNewOnesBeforeTheEndTest) {
    // Two word bonuses side by side are a pair the drawing does not give, so these sites cannot be
    // mistaken for newly drawn ones.
    setBoard({"AR", "TB", "AR", "TB"}, "44000000000");
    take({1, 2});
    ASSERT_TRUE(turn.ResetWord());
    EXPECT_EQ(view.logFrom(view.log.size() - 2),
              (std::vector<std::string>{"cleared", "word 0 invalid 0 records none"}));
    EXPECT_EQ(game.SiteString, "44000000000");
    EXPECT_TRUE(dimmedStacks().empty());
    EXPECT_FALSE(turn.resetEnabled());
    EXPECT_EQ(game.Data.TileStacks[0].size(), 1u);

    // What the drawing gives at this clock second; it never gives two word bonuses.
    GameData reference{files, clock, random};
    reference.RandomizeDropSiteTypes();
    take({1, 2});
    ASSERT_TRUE(turn.AcceptWord());
    EXPECT_EQ(game.SiteString, reference.SiteString);
    EXPECT_EQ(view.siteTypes, reference.Data.DropSiteTypes);
    // The second accept leaves only J tiles and ends the game, after its own new drawing.
    const std::string first = reference.SiteString;
    // The clock is moved until the drawing differs from the last one. With equal strings, a
    // missing second drawing would go unnoticed.
    while (reference.SiteString == first) {
        clock.advance(1);
        reference.RandomizeDropSiteTypes();
    }
    take({3, 4});
    ASSERT_TRUE(turn.AcceptWord());
    ASSERT_TRUE(turn.gameEnded());
    // Compares the sites the recorder saw when the end was reported, which shows that the drawing
    // came before the end.
    EXPECT_EQ(view.siteStringAtEnd, reference.SiteString);
}

TEST_F(TurnTest, GameEndsRightAfterAnAcceptThatLeavesNoWord) {
    setBoard({"AR", "TB", "QG", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-",
              "-",  "-",  "-",  "-", "-", "-", "-", "-", "-", "-", "-", "-"});
    // A save must exist first, or its absence after the end would prove nothing.
    ASSERT_TRUE(game.Save());
    take({1, 2});
    ASSERT_TRUE(turn.AcceptWord());
    EXPECT_EQ(turn.getVisibleLetters(), "Q");
    EXPECT_TRUE(turn.gameEnded());
    EXPECT_FALSE(files.FileExists(GameData::SaveFileName));
    ASSERT_EQ(view.ends.size(), 1u);
    // Compares addresses: the end report points at the game's own record, not at a copy.
    EXPECT_EQ(view.ends[0].record, &game.Data.Public);
    EXPECT_EQ(view.log.back(), "ended");
    // The Q is still on top of stack 3, so it is the ended game that refuses it.
    EXPECT_FALSE(turn.TakeTile(3));
}

TEST_F(TurnTest, EndingDropsTheWordInProgressAndTheSaveOnce) {
    for (const bool scoreFirst : {false, true}) {
        SCOPED_TRACE("score first " + std::to_string(scoreFirst));
        // Each round gets its own turn and recorder, since an ended turn takes nothing more. The
        // game is shared, which is why its public record is emptied below.
        test::TurnRecorder v{&game};
        TurnLogic t{game, dictionary, patterns, v.listener()};
        game.Data.Public = PublicRecord{};
        setBoard({"AR AR", "TB TB", "ER"});
        // setBoard started the fixture's turn, not this one, so t has to be started on the new
        // board itself.
        t.startTurn();
        if (scoreFirst) {
            ASSERT_TRUE(t.TakeTile(1) && t.TakeTile(2) && t.AcceptWord());
        }
        ASSERT_TRUE(t.TakeTile(3));
        ASSERT_TRUE(game.Save());
        t.EndGame();
        EXPECT_TRUE(t.gameEnded());
        EXPECT_FALSE(files.FileExists(GameData::SaveFileName));
        ASSERT_EQ(v.ends.size(), 1u);
        EXPECT_EQ(v.ends[0].record, &game.Data.Public);
        // The E in progress is dropped and not counted: the words are those accepted before, one
        // or none.
        EXPECT_EQ(game.Data.Public.Words.size(), scoreFirst ? 1u : 0u);
        EXPECT_EQ(game.Data.Public.TotalScore > 0, scoreFirst);
        // An ended game takes nothing more and ends only once.
        EXPECT_FALSE(t.TakeTile(4));
        EXPECT_FALSE(t.ResetWord());
        t.EndGame();
        EXPECT_EQ(v.ends.size(), 1u);
    }
}

}  // namespace
}  // namespace spectra
