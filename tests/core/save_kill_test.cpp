// A process killed at any moment of a save leaves the old document or the new one, never a torn one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "core/file_manager.h"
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

}  // namespace
}  // namespace spectra
