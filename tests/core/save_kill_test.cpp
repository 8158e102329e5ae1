// A process killed at any moment of a save leaves the old document or the new one, never a torn one.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/file_manager.h"
#include "temp_dir.h"

extern char** environ;

namespace spectra {
namespace {

using nlohmann::json;

// A whole document as the writer makes them: seq n with a payload of the length that n gives.
bool wholeDocument(const json& d, long& seq) {
    if (!d.is_object() || !d.contains("seq") || !d.contains("payload") || !d["seq"].is_number_integer() ||
        !d["payload"].is_string()) {
        return false;
    }
    seq = d["seq"].get<long>();
    const auto& payload = d["payload"].get_ref<const std::string&>();
    const bool even = seq % 2 == 0;
    return payload.size() == (even ? 200000u : 1000u) &&
           payload.find_first_not_of(even ? 'a' : 'b') == std::string::npos;
}

struct KillResult {
    int torn = 0;
    int runs = 0;
    long highestSeq = -1;
};

KillResult killRepeatedly(const char* mode, int runs, bool stopAtFirstTear) {
    testing::TempDir dir;
    DebugLog log;
    FileManager files(dir.path(), dir.path(), log);
    files.SaveFile("doc.json", json{{"seq", -1}, {"payload", std::string(1000, 'b')}});
    std::mt19937 rng(12345);
    // Start-up takes a few milliseconds and a save about as long: most kills land inside a save.
    std::uniform_int_distribution<int> delayMicros(1000, 30000);
    KillResult result;
    const std::string folder = dir.path().string();
    for (int i = 0; i < runs; ++i) {
        char* argv[] = {const_cast<char*>(SAVE_WRITER), const_cast<char*>(folder.c_str()), const_cast<char*>(mode),
                        nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, SAVE_WRITER, nullptr, nullptr, argv, environ) != 0) {
            ADD_FAILURE() << "could not start " << SAVE_WRITER;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ++result.runs;
        long seq = -2;
        const auto loaded = files.LoadFile("doc.json", true);
        if (!loaded || !wholeDocument(*loaded, seq)) {
            ++result.torn;
            if (stopAtFirstTear) break;
            // Put a whole document back so that later runs test their own kill.
            files.SaveFile("doc.json", json{{"seq", -1}, {"payload", std::string(1000, 'b')}});
            continue;
        }
        // The old document or a newer one, never an earlier one.
        EXPECT_GE(seq, result.highestSeq);
        result.highestSeq = std::max(result.highestSeq, seq);
    }
    return result;
}

TEST(SaveKill, AtomicSavesSurviveSigkillAtAnyMoment) {
    const KillResult r = killRepeatedly("atomic", 300, false);
    EXPECT_EQ(r.runs, 300);
    EXPECT_EQ(r.torn, 0);
    // The writers replaced the file many times over.
    EXPECT_GT(r.highestSeq, 100);
}

// The same kills against a save that rewrites the file in place: shows the check above can fail.
TEST(SaveKill, InPlaceSavesDoTearUnderTheSameKills) {
    const KillResult r = killRepeatedly("inplace", 400, true);
    EXPECT_GE(r.torn, 1) << "no torn file in " << r.runs << " kills";
}

}  // namespace
}  // namespace spectra
