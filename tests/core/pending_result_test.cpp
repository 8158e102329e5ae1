// The result kept on disk between the end of a game and its submission: written only for a game
// that scored, found again by the next run, checked like a save, and gone once settled.
#include "core/pending_result.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "malformed_documents.h"
#include "support/printed_name.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

namespace fs = std::filesystem;

// Two words, totals that agree: what the end of a real game hands over.
PublicRecord scoredGame() {
    PublicRecord r;
    // 185162.43 has no exact binary form, so the equality checks after a reload hold only if the
    // file keeps enough digits to give back the same double.
    r.TotalGameTime = 185162.43;
    r.Words = {{"QUIZ", "RGBY", 220, "0104", 60000.5}, {"AT", "RR", 12, "00", 120000.25}};
    // The totals follow from the two words: 232 is 220 + 12, the 6 characters are four letters
    // plus two, and the 3 reds are the R of RGBY and both of RR.
    r.TotalScore = 232;
    r.Statistics.BestWord = r.Words[0];
    r.Statistics.TotalWords = 2;
    r.Statistics.TotalCharacters = 6;
    r.Statistics.TotalMatching = 1;
    r.Statistics.TotalRed = 3;
    r.Statistics.TotalLetterWords[2] = 1;
    r.Statistics.TotalLetterWords[4] = 1;
    return r;
}

class PendingResultTest : public ::testing::Test {
  protected:
    bool onDisk() const { return fs::exists(dir_ / std::string(PendingResult::FileName)); }
    // Looks only for the first set-aside name; later ones carry a number, as in ".2.json", and
    // would not be seen here.
    bool setAside() const { return fs::exists(dir_ / (std::string(PendingResult::SetAsideStem) + ".json")); }

    // files_ is built from dir_ and log_, and members are initialised in declaration order, so it
    // has to stay last.
    test::TempDir dir_;
    DebugLog log_;
    FileManager files_{dir_.path(), dir_.path(), log_};
};

TEST_F(PendingResultTest, AScoredGameIsFoundAgainByTheNextRunAndGoesWhenSettled) {
    const PublicRecord game = scoredGame();
    {
        // The inner block destroys this object before the next run begins, so the second one can
        // know the game only from the file.
        PendingResult ending(files_);
        ASSERT_TRUE(ending.Keep(game));
        ASSERT_NE(ending.Waiting(), nullptr);
        EXPECT_EQ(*ending.Waiting(), game);
    }
    EXPECT_TRUE(onDisk());
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / std::string(PendingResult::FileName)).c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also holds; 0600 leaves reading and writing
    // to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "written like every other document of the player";

    PendingResult nextRun(files_);
    // Taken before Settle() and read again after it, so settling must not free or clear the record
    // while its PendingResult lives.
    PublicRecord* waiting = nextRun.Waiting();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(*waiting, game) << "the time's fractions and every word survive the file";
    nextRun.Settle();
    EXPECT_EQ(nextRun.Waiting(), nullptr);
    EXPECT_FALSE(onDisk());
    EXPECT_EQ(waiting->TotalScore, game.TotalScore) << "a screen still showing it keeps a live record";
    EXPECT_EQ(PendingResult(files_).Waiting(), nullptr);
}

TEST_F(PendingResultTest, AGameThatScoredNothingLeavesNoResult) {
    PublicRecord nothing;
    PendingResult pending(files_);
    EXPECT_FALSE(pending.Keep(nothing));
    EXPECT_EQ(pending.Waiting(), nullptr);
    EXPECT_FALSE(onDisk());
}

// The temporary objects write the file without touching what `pending` remembers. The second
// Keep() puts a valid result back on disk, so a null Waiting() afterwards can only come from
// memory, not from a missing file.
TEST_F(PendingResultTest, TheFileIsReadOnceARunSoASettledResultIsNotOfferedAgain) {
    ASSERT_TRUE(PendingResult(files_).Keep(scoredGame()));
    PendingResult pending(files_);
    ASSERT_NE(pending.Waiting(), nullptr);
    pending.Settle();
    // As if the removal had failed: the run goes by what the player answered.
    ASSERT_TRUE(PendingResult(files_).Keep(scoredGame()));
    EXPECT_EQ(pending.Waiting(), nullptr);
}

struct Unreadable {
    std::string name;
    std::string text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Unreadable. It prints the name because a text can run to 200000 brackets.
void PrintTo(const Unreadable& u, std::ostream* os) {
    *os << u.name;
}

std::vector<Unreadable> unreadableFiles() {
    std::vector<Unreadable> cases;
    for (const auto& [name, text] : testing::malformedDocuments()) cases.push_back({name, text});
    // Each call starts from a fresh valid record, so a case differs from a loadable file only by
    // its own edit.
    auto changed = [](auto change) {
        nlohmann::json j = toJson(scoredGame());
        change(j);
        return j.dump();
    };
    cases.push_back({"a saved game, not a result", "{\"TileStacks\": [], \"DropSiteTypes\": []}"});
    cases.push_back({"score of 0", changed([](auto& j) { j["TotalScore"] = 0; })});
    // TotalWords drops to 0 along with the list, so the word count still agrees and cannot be what
    // gives this case away.
    cases.push_back({"no words", changed([](auto& j) {
                         j["Words"] = nlohmann::json::array();
                         j["Statistics"]["TotalWords"] = 0;
                     })});
    cases.push_back({"total unlike its words", changed([](auto& j) { j["TotalScore"] = 233; })});
    cases.push_back(
        {"word count unlike the words", changed([](auto& j) { j["Statistics"]["TotalWords"] = 3; })});
    cases.push_back({"no best word", changed([](auto& j) { j["Statistics"].erase("BestWord"); })});
    cases.push_back(
        {"score beyond the tiles", changed([](auto& j) { j["TotalScore"] = 1'000'000'000'000LL; })});
    // Replaces "AT" with a text of the same length, so the word still matches its two-letter
    // pattern.
    cases.push_back({"a letter no tile has", changed([](auto& j) { j["Words"][1]["Word"] = "a1"; })});
    return cases;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnreadableResult : public PendingResultTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableResult, IsSetAsideAndNothingIsOffered) {
    dir_.write(std::string(PendingResult::FileName), GetParam().text);
    PendingResult pending(files_);
    EXPECT_EQ(pending.Waiting(), nullptr);
    EXPECT_FALSE(onDisk()) << "the next start is clean";
    EXPECT_TRUE(setAside()) << "and the player's file is not destroyed";
    // A fresh object must not pick up the set-aside copy either.
    EXPECT_EQ(PendingResult(files_).Waiting(), nullptr);
}

// Every case runs as a test of its own with a new temporary folder, so no set-aside file carries
// over to the next.
INSTANTIATE_TEST_SUITE_P(Files, UnreadableResult, ::testing::ValuesIn(unreadableFiles()),
                         test::PrintedName{});

// Each unreadable result of a run after another is kept: none replaces one set aside before.
TEST_F(PendingResultTest, EveryUnreadableResultIsKeptUnderANameOfItsOwn) {
    const std::vector<std::string> texts{"{", "[1]", "not json"};
    for (const std::string& text : texts) {
        dir_.write(std::string(PendingResult::FileName), text);
        // Each round needs a new object, since one that has already looked does not read the file
        // again.
        EXPECT_EQ(PendingResult(files_).Waiting(), nullptr);
    }
    const std::string stem(PendingResult::SetAsideStem);
    // The first text takes the plain name and numbering starts at 2, so the order of `texts`
    // decides which file holds which.
    EXPECT_EQ(dir_.read(stem + ".json"), texts[0]);
    EXPECT_EQ(dir_.read(stem + ".2.json"), texts[1]);
    EXPECT_EQ(dir_.read(stem + ".3.json"), texts[2]);
    EXPECT_FALSE(onDisk());
}

TEST_F(PendingResultTest, AFolderInTheFilesPlaceIsNoResultAndIsLeftAlone) {
    fs::create_directories(dir_ / std::string(PendingResult::FileName));
    PendingResult pending(files_);
    EXPECT_EQ(pending.Waiting(), nullptr);
    // onDisk() would not do here: it is true for a folder as well as for a file.
    EXPECT_TRUE(fs::is_directory(dir_ / std::string(PendingResult::FileName)));
    EXPECT_FALSE(setAside());
}

}  // namespace
}  // namespace spectra
