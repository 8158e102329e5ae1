// A process killed at any moment of a save leaves the old document or the new one, never a torn one;
// killed between the file changes that end a game, it leaves the game on disk.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "core/daily_progress.h"
#include "core/file_access.h"
#include "core/file_manager.h"
#include "core/game_history.h"
#include "core/turn_logic.h"
#include "game_data_fixture.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;

// Alternating large and small documents, so that a torn file shows as a wrong length.
json document(long seq) {
    const bool even = seq % 2 == 0;
    return {{"seq", seq}, {"payload", std::string(even ? 50000 : 500, even ? 'a' : 'b')}};
}

bool wholeDocument(const json& d, long& seq) {
    if (!d.is_object() || !d.contains("seq") || !d.contains("payload") || !d["seq"].is_number_integer() ||
        !d["payload"].is_string()) {
        return false;
    }
    seq = d["seq"].get<long>();
    return d == document(seq);
}

// The naive save: truncate in place, then write in two pieces.
void saveInPlace(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t half = text.size() / 2;
    out.write(text.data(), static_cast<std::streamsize>(half));
    out.flush();
    out.write(text.data() + half, static_cast<std::streamsize>(text.size() - half));
}

// Runs in the child until it is killed, telling the parent of every finished save.
[[noreturn]] void saveForever(const FileManager& files, long seq, bool atomic, int done) {
    for (;; ++seq) {
        if (atomic) {
            files.SaveFile("doc.json", document(seq));
        } else {
            saveInPlace(files.documentRoot() / "doc.json", document(seq).dump());
        }
        const char tick = 1;
        if (::write(done, &tick, 1) != 1) _exit(1);
    }
}

// Waits for the child's next finished save; false when none comes within ten seconds.
bool nextSave(int done) {
    pollfd p{done, POLLIN, 0};
    char tick = 0;
    return ::poll(&p, 1, 10000) == 1 && ::read(done, &tick, 1) == 1;
}

struct KillResult {
    int torn = 0;
    int runs = 0;
    long highestSeq = -1;
};

KillResult killRepeatedly(bool atomic, int runs, bool stopAtFirstTear) {
    test::TempDir dir;
    DebugLog log;
    FileManager files(dir.path(), dir.path(), log);
    files.SaveFile("doc.json", document(-1));
    std::mt19937 rng(12345);
    KillResult result;
    double saveMicros = 0;
    for (int i = 0; i < runs; ++i) {
        int done[2];
        if (::pipe(done) != 0) {
            ADD_FAILURE() << "pipe failed";
            return result;
        }
        const pid_t pid = fork();
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return result;
        }
        if (pid == 0) {
            ::close(done[0]);
            saveForever(files, result.highestSeq + 1, atomic, done[1]);
        }
        ::close(done[1]);
        // Once one save is done, the kill lands anywhere in the next two, whatever a save costs
        // on this build; the first run measures that cost.
        bool saving = nextSave(done[0]);
        if (saving && saveMicros == 0) {
            const auto start = std::chrono::steady_clock::now();
            saving = nextSave(done[0]);
            saveMicros = std::max(
                50.0,
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        EXPECT_TRUE(saving) << "the child never finished a save";
        std::uniform_real_distribution<double> delay(0, 2 * saveMicros);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay(rng))));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ::close(done[0]);
        ++result.runs;
        long seq = -2;
        const auto loaded = files.LoadFile("doc.json", true);
        if (!loaded || !wholeDocument(*loaded, seq)) {
            ++result.torn;
            if (stopAtFirstTear) break;
            // Put a whole document back so that later runs test their own kill.
            files.SaveFile("doc.json", document(result.highestSeq));
            continue;
        }
        // The old document or a newer one, never an earlier one.
        EXPECT_GE(seq, result.highestSeq);
        result.highestSeq = std::max(result.highestSeq, seq);
    }
    return result;
}

TEST(SaveKill, AtomicSavesSurviveSigkillAtAnyMoment) {
    const KillResult r = killRepeatedly(true, 300, false);
    EXPECT_EQ(r.runs, 300);
    EXPECT_EQ(r.torn, 0);
    // Every child replaced the file at least once.
    EXPECT_GE(r.highestSeq, 300);
}

// The same kills against a save that rewrites the file in place: shows the check above can fail.
TEST(SaveKill, InPlaceSavesDoTearUnderTheSameKills) {
    const KillResult r = killRepeatedly(false, 400, true);
    EXPECT_GE(r.torn, 1) << "no torn file in " << r.runs << " kills";
}

// A game that scored one word, saved before its end as the autosave leaves it: an ordinary deal or
// today's. The word is the two tops of stacks 1 and 2, the only word the list holds.
struct EndingGame : test::TempGame {
    DictionaryHelper dictionary;
    PatternEngine patterns;
    PendingResult results{files};
    TurnLogic turn{game, dictionary, patterns, {}, &results};

    explicit EndingGame(const std::optional<std::string>& day) {
        if (day) {
            game.NewDailyGame(*day);
        } else {
            game.NewGame();
        }
        const std::string word{game.Data.TileStacks[0].front().character,
                               game.Data.TileStacks[1].front().character};
        EXPECT_TRUE(dictionary.Load(word + "\n"));
        EXPECT_TRUE(game.Save());
        turn.startTurn();
    }
    // Plays the word and ends the game, as the flag's "Yes" does when the list still has words.
    void playToTheEnd() {
        EXPECT_TRUE(turn.TakeTile(1) && turn.TakeTile(2) && turn.AcceptWord());
        turn.EndGame();
    }
};

// SIGKILL right after each file change of the end of a game (no timing: the file layer's own hook
// kills at that point); the next run finds the game waiting, of the kind it was, once in the
// history, and no copy left to continue.
TEST(SaveKill, AKillBetweenTheFileChangesThatEndAGameLosesNothing) {
    struct Case {
        std::optional<std::string> day;
        std::string killAfter;
    };
    const std::string day = "2026-12-24";
    const std::vector<Case> cases{
        {std::nullopt, "write pendingResult.json"},
        {std::nullopt, "write gameHistory.json"},
        {std::nullopt, "remove gameData.json"},
        {day, "write pendingResult.json"},
        {day, "write gameHistory.json"},
        {day, "write dailyDeal.json"},
        {day, "remove gameData.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.day ? "today's deal, " : "ordinary deal, ") + c.killAfter);
        EndingGame ending(c.day);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv(KILL_AFTER_ENVIRONMENT, c.killAfter.c_str(), 1);
            ending.playToTheEnd();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the kill point was never reached";

        // What the child would have shown, played the same way here without the kill.
        EndingGame reference(c.day);
        reference.playToTheEnd();
        const PublicRecord& ended = reference.game.Data.Public;
        ASSERT_GT(ended.TotalScore, 0);

        PendingResult nextRun(ending.files);
        const PublicRecord* waiting = nextRun.Waiting();
        ASSERT_NE(waiting, nullptr) << "the finished game is gone";
        EXPECT_EQ(waiting->Words, ended.Words);
        EXPECT_EQ(waiting->TotalScore, ended.TotalScore);
        EXPECT_FALSE(waiting->Practice) << "the day's one counted game became practice";
        EXPECT_EQ(countedDailyDay(ending.files), c.day.value_or(""));
        EXPECT_FALSE(ending.files.FileExists(GameData::SaveFileName)) << "the ended game could be continued";
        const GameHistory history = HistoryFile(ending.files).Load();
        ASSERT_EQ(history.Games.size(), 1u);
        EXPECT_EQ(history.Games[0].Score, ended.TotalScore);
        EXPECT_EQ(history.Games[0].counted(), c.day.has_value());
    }
}

// A result that cannot be written leaves the save where it was, so the game stays on disk.
TEST(SaveKill, AnEndWhoseResultCannotBeWrittenKeepsTheSaveAndCountsNoDay) {
    EndingGame ending(std::string("2026-12-24"));
    std::filesystem::create_directory(ending.docs.path() / std::string(PendingResult::FileName));
    ending.playToTheEnd();
    EXPECT_TRUE(ending.files.FileExists(GameData::SaveFileName));
    EXPECT_EQ(countedDailyDay(ending.files), "");
}

}  // namespace
}  // namespace spectra
