// The word list: reading rules, failures to load, and the fast index against the plain scan.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/dictionary_helper.h"
#include "core/dictionary_reference.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

namespace fs = std::filesystem;

// SPECTRA_SOURCE_ASSETS is a macro the build must define as a string. The path leads to the list
// in the source tree, so a change to that file is tested without installing it.
const fs::path kWordList = fs::path(SPECTRA_SOURCE_ASSETS) / "dictionary" / "en-us.txt";

// Binary mode keeps a "\r\n" as two characters on platforms that would translate it. A file that
// cannot be opened gives an empty string and no error, so a caller has to check for emptiness
// itself.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the fast index and the plain scan the same text, so that a test can put one question to
// both and treat the scan's answer as the expected one. The results of Load are dropped on
// purpose: lists such as "" count as failed loads, yet the questions asked afterwards must still
// have answers.
struct Both {
    DictionaryHelper fast;
    DictionaryReference plain;
    explicit Both(std::string_view text) {
        fast.Load(text);
        plain.Load(text);
    }
};

// Each case asks both implementations and expects the same, stated answer.
struct Case {
    const char* name;
    const char* list;
    const char* query;
    bool hasWord;  // false: Contains(query); true: HasWord(query)
    bool expected;
};

// HasWord asks whether the letters, in whatever order, can spell some word of the list, each
// letter serving as often as it occurs. For TOO, "OTQ" fails with its single O and "OTO" succeeds.
// Contains asks for the exact, upper-case word.
class DictionaryCases : public ::testing::TestWithParam<Case> {};

// Both answers are compared with the stated one rather than with each other, so a mistake shared
// by the two implementations still fails.
TEST_P(DictionaryCases, FastAndPlainGiveTheStatedAnswer) {
    const Case& c = GetParam();
    Both d(c.list);
    if (c.hasWord) {
        EXPECT_EQ(d.fast.HasWord(c.query), c.expected);
        EXPECT_EQ(d.plain.HasWord(c.query), c.expected);
    } else {
        EXPECT_EQ(d.fast.Contains(c.query), c.expected);
        EXPECT_EQ(d.plain.Contains(c.query), c.expected);
    }
}

// The reading rules in these rows: a line feed ends a line, a carriage return before it is
// dropped, letters become upper case, blanks stay, and a last line with no line feed is ignored.
// Thus "CAT\nDOG" holds CAT alone. The function at the end turns the name field into the test's
// name, so a new row needs a unique name of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DictionaryCases,
    ::testing::Values(Case{"OneLetterLineIsNoWord", "A\nAT\n", "A", false, false},
                      Case{"TwoLetterWordFound", "A\nAT\n", "AT", false, true},
                      Case{"CrlfLinesFound", "CAT\r\nDOG\r\n", "DOG", false, true},
                      Case{"CrlfLeavesNoCarriageReturn", "CAT\r\nDOG\r\n", "CAT\r", false, false},
                      Case{"LowerCaseLineFoundUpperCased", "qi\n", "QI", false, true},
                      Case{"LowerCaseQueryNotFound", "qi\n", "qi", false, false},
                      Case{"LastLineWithoutLineFeedIgnored", "CAT\nDOG", "DOG", false, false},
                      Case{"LastLineWithLineFeedFound", "CAT\nDOG\n", "DOG", false, true},
                      Case{"BlanksAreKept", "CAT \n", "CAT", false, false},
                      Case{"ElevenLettersFound", "ABCDEFGHIJK\n", "ABCDEFGHIJK", false, true},
                      Case{"PrefixIsNotTheWord", "CATS\n", "CAT", false, false},
                      Case{"RareLettersSpellNothing", "AT\nTOO\n", "QZX", true, false},
                      Case{"AddingATSpellsAT", "AT\nTOO\n", "QZXAT", true, true},
                      Case{"LetterOrderDoesNotMatter", "AT\n", "TQA", true, true},
                      Case{"DoubleLetterNeedsTwo", "TOO\n", "OTQ", true, false},
                      Case{"DoubleLetterWithTwo", "TOO\n", "OTO", true, true},
                      Case{"OneLetterSpellsNothing", "A\nAT\n", "A", true, false},
                      Case{"NoLettersSpellNothing", "A\nAT\n", "", true, false},
                      Case{"ElevenOfTwelveLetters", "ABCDEFGHIJK\n", "KJIHGFEDCBAZ", true, true},
                      Case{"TwelveLetterLineNeverSpelt", "ABCDEFGHIJKL\n", "ABCDEFGHIJKL", true, false},
                      Case{"EmptyListSpellsNothing", "", "ABCDEFG", true, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The plain scan would find a 12-letter line if asked; the column never asks, so it is not kept.
TEST(DictionaryLoad, WordsLongerThanTheColumnAreNotKept) {
    // The line has twelve letters, one more than the longest word kept. Nothing remains of the
    // list, which is why Load reports failure although the text itself is well formed.
    DictionaryHelper d;
    EXPECT_FALSE(d.Load("ABCDEFGHIJKL\n"));
    EXPECT_FALSE(d.Contains("ABCDEFGHIJKL"));
    EXPECT_EQ(d.wordCount(), 0U);
}

TEST(DictionaryLoad, CrlfAndLfListsGiveTheSameAnswers) {
    Both lf("AT\nTOO\nzebra\n");
    Both crlf("AT\r\nTOO\r\nzebra\r\n");
    // Equal indexes show that no carriage return stayed on a word and that "zebra" was raised to
    // upper case the same way in both lists.
    EXPECT_EQ(lf.plain.index(), crlf.plain.index());
    for (const char* word : {"AT", "TOO", "ZEBRA", "zebra", "TO"}) {
        EXPECT_EQ(lf.fast.Contains(word), crlf.fast.Contains(word)) << word;
    }
    // The loop above compares one list with the other and would also pass if both were empty. The
    // counts rule that out.
    EXPECT_EQ(lf.fast.wordCount(), 3U);
    EXPECT_EQ(crlf.fast.wordCount(), 3U);
}

// The reference keeps what the fast index leaves out: an empty line under key -1, a single letter
// under 0, and a repeated AT twice under 1. The eleven letters land under 10. Its keys must
// therefore be signed.
TEST(DictionaryLoad, PlainIndexKeysByLengthMinusOne) {
    DictionaryReference plain;
    plain.Load("\nA\nAT\nabcdefghijk\nAT\n");
    const auto& index = plain.index();
    // This has to stop the test on failure, because at(-1) throws when the key is missing.
    ASSERT_EQ(index.count(-1), 1U);
    EXPECT_EQ(index.at(-1), std::vector<std::string>{""});
    EXPECT_EQ(index.at(0), std::vector<std::string>{"A"});
    EXPECT_EQ(index.at(1), (std::vector<std::string>{"AT", "AT"}));
    EXPECT_EQ(index.at(10), std::vector<std::string>{"ABCDEFGHIJK"});
}

// Writes small lists into a temporary folder and hands back their full paths, ready for LoadFile.
class DictionaryFiles : public ::testing::Test {
  protected:
    fs::path write(const std::string& name, const std::string& text) {
        folder_.write(name, text);
        return dir_ / name;
    }
    const test::TempDir folder_;
    // Initialised from folder_, so it must stay declared after it: members are built in the order
    // of their declaration.
    const fs::path dir_ = folder_.path();
};

TEST_F(DictionaryFiles, ReadableListLoads) {
    DictionaryHelper d;
    EXPECT_TRUE(d.LoadFile(write("words.txt", "cat\nDOG\n")));
    EXPECT_TRUE(d.loaded());
    EXPECT_TRUE(d.Contains("CAT"));
    // DOG can be spelt from these letters with the X left over, so letters that no word needs do
    // no harm.
    EXPECT_TRUE(d.HasWord("GODX"));
}

TEST_F(DictionaryFiles, UnreadableOrUselessListsReportFailure) {
    // In order: no such file, a folder, an empty file, lines too short to be words, and a word
    // whose line never ends. The last three can be read but yield no word, and that counts as
    // failure too.
    const fs::path paths[] = {dir_ / "missing.txt", dir_, write("empty.txt", ""),
                              write("letters.txt", "A\nB\nC\n"), write("unterminated.txt", "CAT")};
    for (const fs::path& path : paths) {
        // A new helper for each path, since a load adds to what is already there and one success
        // would hide later failures.
        DictionaryHelper d;
        EXPECT_FALSE(d.LoadFile(path)) << path;
        EXPECT_FALSE(d.loaded()) << path;
        // The letters contain C, A and T, so this would be true if the unterminated CAT had been
        // taken in.
        EXPECT_FALSE(d.HasWord("CATDOGAT")) << path;
    }
}

// Here loaded() tells whether words are available, not whether the latest call succeeded. A failed
// LoadFile after a good Load returns false and leaves the state as it was.
TEST_F(DictionaryFiles, FailedReadKeepsWhatWasLoaded) {
    DictionaryHelper d;
    ASSERT_TRUE(d.Load("AT\n"));
    EXPECT_FALSE(d.LoadFile(dir_ / "missing.txt"));
    EXPECT_TRUE(d.loaded());
    EXPECT_TRUE(d.Contains("AT"));
    EXPECT_TRUE(d.HasWord("TA"));
}

// A second load adds to the first: the merged minimal letter sets must answer as one load would.
TEST(DictionaryLoad, TwoLoadsAnswerAsOne) {
    const std::string first = "QUIZ\nTOO\nZZZ\n";
    const std::string second = "TO\nQI\nBUZZ\n";
    DictionaryHelper once;
    once.Load(first + second);
    DictionaryHelper twice;
    twice.Load(first);
    twice.Load(second);
    // TO fits inside TOO and QI inside QUIZ, so the longer words add nothing to what HasWord can
    // answer. They come first here, and the second load must drop their sets afterwards, or twice
    // would hold more sets than once.
    EXPECT_EQ(once.minimalLetterSetCount(), twice.minimalLetterSetCount());
    // OT and IQ become spellable through the second list alone, ZZZ through the first, while Q and
    // ZZ spell nothing in either.
    for (const char* letters : {"OOT", "OT", "IQ", "ZUIQ", "ZZZ", "ZZBU", "ZZUB", "Q", "ZZ"}) {
        EXPECT_EQ(once.HasWord(letters), twice.HasWord(letters)) << letters;
    }
    // A word whose letter set became redundant is still a word: QUIZ is found and all six are
    // counted.
    EXPECT_TRUE(twice.Contains("QUIZ"));
    EXPECT_TRUE(twice.Contains("BUZZ"));
    EXPECT_EQ(twice.wordCount(), 6U);
}

// The shipped list: the format the game reads and the size we chose.
TEST(WordListAsset, UpperCaseSortedUniqueWordsOfTwoToElevenLetters) {
    const std::string text = readAll(kWordList);
    ASSERT_FALSE(text.empty()) << kWordList;
    // Without a final line feed the loader would ignore the last word, and the loop below would
    // pass over it unchecked.
    ASSERT_EQ(text.back(), '\n');
    std::size_t count = 0;
    std::string previous;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        const std::string word = text.substr(start, end - start);
        ASSERT_GE(word.size(), 2U) << word;
        ASSERT_LE(word.size(), 11U) << word;
        ASSERT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << word;
        // A strict comparison covers both order and uniqueness, as a repeated word is not less
        // than itself. The empty start value is less than the first word.
        ASSERT_LT(previous, word);
        previous = word;
        ++count;
    }
    // The bounds are loose, so words can be added or removed freely; a truncated or swapped list
    // falls outside them.
    EXPECT_GT(count, 90000U);
    EXPECT_LT(count, 110000U);
}

// Loading the full list into both implementations is costly, so it happens once for the suite and
// the tests share the result. They must only read it, or the outcome would depend on their order.
class RealList : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        text_ = new std::string(readAll(kWordList));
        both_ = new Both(*text_);
    }
    static void TearDownTestSuite() {
        delete both_;
        delete text_;
    }
    static std::string* text_;
    static Both* both_;
};
std::string* RealList::text_ = nullptr;
Both* RealList::both_ = nullptr;

TEST_F(RealList, LoadsFromTheResourceStore) {
    DictionaryHelper d;
    ASSERT_TRUE(d.LoadFile(kWordList));
    // Line feeds equal words only as long as no line is too short or too long to be kept, which
    // the asset test above checks.
    EXPECT_EQ(d.wordCount(), static_cast<std::size_t>(std::count(text_->begin(), text_->end(), '\n')));
    for (const char* word : {"AT", "QI", "ZEBRA", "QUIZ", "EXFOLIATE", "REPOSITION"}) {
        EXPECT_TRUE(d.Contains(word)) << word;
    }
}

TEST_F(RealList, ContainsEveryEntryAndAgreesOnNearMisses) {
    const DictionaryReference& plain = both_->plain;
    const DictionaryHelper& fast = both_->fast;
    // The fixed seed makes a failure repeatable, since the standard fixes the generator's output.
    std::mt19937 random(7);
    std::size_t found = 0;
    for (const auto& [key, words] : plain.index()) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::string& word = words[i];
            ASSERT_TRUE(fast.Contains(word)) << word;
            // Near misses are checked on a sample: the plain scan is slow.
            if (i % 97 != 0) continue;
            std::string changed = word;
            // The remainder needs a word that is not empty, which the shipped list guarantees. The
            // new letter can equal the old one, leaving the word unchanged.
            changed[random() % changed.size()] = static_cast<char>('A' + random() % 26);
            ASSERT_EQ(fast.Contains(changed), plain.Contains(changed)) << changed;
            found += fast.Contains(changed) ? 1 : 0;
        }
    }
    EXPECT_GT(found, 0U);  // some changed letters make another word
}

// Letters drawn mostly from a few awkward letters, so that many sets spell nothing.
std::string randomLetters(std::mt19937& random) {
    static const std::string awkward = "QXZJKVWYFBHCMP";
    // Lengths run from 0 to 25, so the empty query comes up as well.
    const std::size_t n = random() % 26;
    std::string letters;
    // About one query in four draws evenly from the whole alphabet. The others use the string
    // above, which has no A, E, I, O or U.
    const bool easy = random() % 4 == 0;
    for (std::size_t i = 0; i < n; ++i) {
        letters += easy ? static_cast<char>('A' + random() % 26) : awkward[random() % awkward.size()];
    }
    return letters;
}

TEST_F(RealList, HasWordAgreesWithThePlainScan) {
    std::mt19937 random(2024);
    int yes = 0;
    int no = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string letters = randomLetters(random);
        const bool expected = both_->plain.HasWord(letters);
        ASSERT_EQ(both_->fast.HasWord(letters), expected) << letters;
        (expected ? yes : no) += 1;
    }
    // Agreement means little if nearly all answers are the same, so each answer must occur more
    // than 50 times in the 400 queries.
    EXPECT_GT(yes, 50);
    EXPECT_GT(no, 50);
}

// A small random list over few letters puts many words inside one another and many queries near
// the edge of being spellable.
TEST(DictionaryDifferential, SmallRandomListsAgreeWithThePlainScan) {
    std::mt19937 random(99);
    for (int list = 0; list < 40; ++list) {
        std::string text;
        for (int w = 0; w < 60; ++w) {
            // Lengths from 1 to 12 go one step past both ends of what is kept, so the lists also
            // contain lines that must be ignored.
            const std::size_t length = 1 + random() % 12;
            for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + random() % 6);
            text += random() % 3 == 0 ? "\r\n" : "\n";
        }
        Both d(text);
        for (int q = 0; q < 200; ++q) {
            std::string letters;
            const std::size_t n = random() % 26;
            // Seven letters against the six used in the lists: a G fits no word and has to be
            // passed over.
            for (std::size_t i = 0; i < n; ++i) letters += static_cast<char>('A' + random() % 7);
            ASSERT_EQ(d.fast.HasWord(letters), d.plain.HasWord(letters)) << text << " / " << letters;
            // At most eleven letters, because the plain scan finds a twelve-letter line that the
            // fast index never kept, and the two would rightly differ. The empty word is expected
            // to be absent whatever the scan says.
            const std::string word = letters.substr(0, random() % 12);
            ASSERT_EQ(d.fast.Contains(word), d.plain.Contains(word) && !word.empty())
                << text << " / " << word;
        }
    }
}

}  // namespace
}  // namespace spectra
