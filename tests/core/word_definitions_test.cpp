// What a word means: the shipped definitions file answers the words of the list, inflected forms
// through their lemma, and refuses files that are not one of ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/core_modules.h"
#include "core/dictionary_helper.h"
#include "core/word_definitions.h"
#include "support/printed_name.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(SPECTRA_SOURCE_ASSETS) / WordDefinitions::FileName;

WordDefinitions& shipped() {
    static WordDefinitions definitions(kShipped);
    return definitions;
}

struct Expect {
    const char* word;
    PartOfSpeech pos;  // of the first sense
    const char* lemma;
    const char* glossPart;  // a piece of the first sense's gloss
};

void PrintTo(const Expect& e, std::ostream* os) {
    *os << e.word;
}

class ShippedWords : public ::testing::TestWithParam<Expect> {};

TEST_P(ShippedWords, FirstSenseIsWordNetsAndNamesItsLemma) {
    const Expect& e = GetParam();
    const auto senses = shipped().Define(e.word);
    ASSERT_FALSE(senses.empty()) << e.word;
    EXPECT_LE(senses.size(), WordDefinitions::MAX_SENSES);
    EXPECT_EQ(senses.front().partOfSpeech, e.pos) << e.word;
    EXPECT_EQ(senses.front().lemma, e.lemma) << e.word;
    EXPECT_NE(senses.front().gloss.find(e.glossPart), std::string::npos) << senses.front().gloss;
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShippedWords,
    ::testing::Values(Expect{"ADIEU", PartOfSpeech::Noun, "ADIEU", "farewell"},
                      // an inflected form only: the detachment rule s -> ""
                      Expect{"ADIEUS", PartOfSpeech::Noun, "ADIEU", "farewell"},
                      Expect{"briarroot", PartOfSpeech::Noun, "BRIARROOT", "briar"},
                      // ies -> y
                      Expect{"STUDIES", PartOfSpeech::Noun, "STUDY", ""},
                      // an irregular form, from the exception list
                      Expect{"GEESE", PartOfSpeech::Noun, "GOOSE", ""},
                      Expect{"QI", PartOfSpeech::Noun, "QI", "energy"}),
    test::PrintedName{});

TEST(WordDefinitions, AnInflectedFormLeadsToItsLemmasSenses) {
    const auto played = shipped().Define("PLAYED");
    const auto play = shipped().Define("PLAY", 20);
    ASSERT_EQ(played.size(), 3u);
    // Its own adjective sense first, then the verb PLAY's, one group after the other.
    EXPECT_EQ(played[0].lemma, "PLAYED");
    EXPECT_EQ(played[0].partOfSpeech, PartOfSpeech::Adjective);
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_EQ(played[i].lemma, "PLAY");
        EXPECT_EQ(played[i].partOfSpeech, PartOfSpeech::Verb);
        EXPECT_NE(std::find(play.begin(), play.end(), played[i]), play.end()) << played[i].gloss;
    }
}

TEST(WordDefinitions, AWordOfTwoLemmasShowsEach) {
    const auto saw = shipped().Define("saw");
    ASSERT_EQ(saw.size(), 3u);
    bool see = false, ownNoun = false;
    for (const WordSense& s : saw) {
        see = see || (s.lemma == "SEE" && s.partOfSpeech == PartOfSpeech::Verb);
        ownNoun = ownNoun || (s.lemma == "SAW" && s.partOfSpeech == PartOfSpeech::Noun);
    }
    EXPECT_TRUE(see);
    EXPECT_TRUE(ownNoun);
}

TEST(WordDefinitions, WordsItLacksAreNamedAbsent) {
    for (const char* word : {"ZZXQ", "", "PLAY ED", "a", "PLAYEDX", "ADIEU\t"}) {
        EXPECT_TRUE(shipped().Define(word).empty()) << word;
    }
}

// Every word the file defines is a word of the game's list, and most of the list is defined.
TEST(WordDefinitions, DefinesWordsOfTheListAndOnlyThose) {
    DictionaryHelper list;
    ASSERT_TRUE(list.LoadFile(fs::path(SPECTRA_SOURCE_ASSETS) / CoreModules::WordListName));
    std::ifstream in(kShipped, std::ios::binary);
    std::string line;
    std::size_t listed = 0;
    while (std::getline(in, line) && line != "%") {
        const std::string key = line.substr(0, line.find('\t'));
        if (key.front() == '+') continue;
        ++listed;
        ASSERT_TRUE(list.Contains(key)) << key;
    }
    EXPECT_EQ(listed, shipped().wordCount());
    EXPECT_GT(listed * 2, list.wordCount());
}

// Nothing is read before the first look-up, and a file that comes only after a look-up (the browser
// downloads it once the game runs) is read when it is there; one that was there is read once.
TEST(WordDefinitions, NothingIsReadBeforeTheFirstLookUpNorBeforeTheFileIsThere) {
    test::TempDir dir;
    const fs::path file = dir.path() / "definitions.txt";
    WordDefinitions definitions(file);
    EXPECT_FALSE(definitions.available());
    EXPECT_TRUE(definitions.Define("cat").empty());
    std::ofstream(file) << "CAT\tn0\n%\na small domesticated feline\n";
    ASSERT_EQ(definitions.Define("cat").size(), 1u);
    EXPECT_EQ(definitions.Define("CAT").front().gloss, "a small domesticated feline");
    std::ofstream(file) << "DOG\tn0\n%\na domestic canine\n";
    EXPECT_TRUE(definitions.Define("dog").empty()) << "read once";

    CoreModules modules({.documentRoot = dir.path(), .resourceRoot = dir.path() / "none", .deviceIdentifier = ""});
    EXPECT_FALSE(modules.definitions().available());
}

struct Broken {
    const char* name;
    const char* text;
    const char* word;
    std::size_t senses;
};

void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

class Files : public ::testing::TestWithParam<Broken> {};

TEST_P(Files, AMalformedFileOrItemDefinesNothingWrong) {
    const Broken& b = GetParam();
    WordDefinitions definitions{fs::path()};
    definitions.useText(b.text);
    EXPECT_EQ(definitions.Define(b.word).size(), b.senses);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Files,
    ::testing::Values(
        Broken{"Good", "BAT\tn0\tv1\nBATS\t>n1\t>v1\n%\nclub\nhit\n", "BATS", 2},
        Broken{"CrLf", "BAT\tn0\r\n%\r\nclub\r\n", "BAT", 1},
        Broken{"NoGlossPart", "BAT\tn0\n", "BAT", 0},
        Broken{"OutOfOrder", "CAT\tn0\nBAT\tn0\n%\nx\n", "BAT", 0},
        Broken{"Duplicate", "BAT\tn0\nBAT\tn0\n%\nx\n", "BAT", 0},
        Broken{"LowerCaseKey", "bat\tn0\n%\nx\n", "BAT", 0},
        Broken{"NoTab", "BAT\n%\nx\n", "BAT", 0},
        Broken{"GlossNumberPastTheEnd", "BAT\tn7\tv0\n%\nx\n", "BAT", 1},
        Broken{"UnknownPart", "BAT\tq0\n%\nx\n", "BAT", 0},
        Broken{"DropMoreThanTheWord", "BAT\t>n9\n%\nx\n", "BAT", 0},
        Broken{"ReferenceToItself", "BAT\t>n0\n%\nx\n", "BAT", 0},
        Broken{"ReferenceToNothing", "BATS\t>n1\n%\nx\n", "BATS", 0},
        Broken{"EmptyGloss", "BAT\tn0\n%\n\n", "BAT", 0},
        Broken{"GlossOnlyLemmaStillLeadsTheWay", "+BAT\tn0\nBATS\t>n1\n%\nclub\n", "BATS", 1},
        Broken{"GlossOnlyLemmaIsNoWord", "+BAT\tn0\nBATS\t>n1\n%\nclub\n", "BAT", 0},
        Broken{"Empty", "", "BAT", 0}),
    test::PrintedName{});

}  // namespace
}  // namespace spectra
