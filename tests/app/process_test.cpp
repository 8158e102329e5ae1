// The built game as a process: a headless run ends on SIGTERM or SIGINT, keeping the game as a closed
// window does, and what it writes into its data folder is owner-only whatever the umask.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/core_dumps.h"
#include "core/clock.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/random_source.h"

namespace spectra::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("spectra-process-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts the game headless on the data folder, with the umask given.
    void start(const fs::path& data, mode_t mask, const std::optional<fs::path>& script = {}) {
        std::vector<std::string> args{SPECTRA_TILES, "--headless", "--device",
                                      "iphone",      "--data-dir", data.string()};
        if (script) args.insert(args.end(), {"--script", script->string()});
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            ::umask(mask);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(SPECTRA_TILES, argv.data());
            ::_exit(127);
        }
    }

    // The exit status once the process has ended; absent when it is still running after atMost.
    std::optional<int> waitForExit(std::chrono::seconds atMost) {
        const auto deadline = std::chrono::steady_clock::now() + atMost;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    fs::path dir_;
    pid_t child_ = -1;
};

mode_t modeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

TEST_F(ProcessTest, UnderAnOpenUmaskTheDataFolderAndEveryFileInItAreOwnerOnly) {
    const fs::path data = dir_ / "new" / "data";
    start(data, 0);
    ASSERT_EQ(waitForExit(120s), 0);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(dir_ / "new"), 0700u);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
        ++files;
    }
    EXPECT_TRUE(fs::exists(data / "device_id"));
    EXPECT_GT(files, 0);
}

TEST_F(ProcessTest, AHeadlessRunEndsOnSigtermOrSigintAndKeepsTheGameAsAClosedWindowDoes) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path data = dir_ / std::to_string(signal);
        fs::create_directories(data);
        {
            DebugLog log;
            FileManager files(data, data, log);
            ManualClock clock(1'700'000'000);
            MersenneRandom random;
            GameData game(files, clock, random);
            game.NewGame();
            ASSERT_TRUE(game.Save());
            ASSERT_TRUE(files.SaveFile("settings.json", nlohmann::json{{"firstLaunch", false}}));
        }
        // Past the intro, Continue on the menu, and onto the play screen; then screenshots, which
        // take real time but none of the game's, so no autosave comes between the signal and the end.
        const fs::path ready = data / "ready.png";
        const fs::path script = dir_ / ("script-" + std::to_string(signal));
        {
            std::ofstream out(script);
            out << "wait 9000\ntap 160 168\nwait 3000\nshot " << ready.string() << "\n";
            for (int i = 0; i < 20000; ++i) out << "shot " << (dir_ / "busy.png").string() << "\n";
        }
        start(data, 022, script);
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(fs::exists(ready)) << "the script never reached the play screen";
        // Only the save made on the way out can bring it back.
        fs::remove(data / "gameData.json");
        ASSERT_EQ(::kill(child_, signal), 0);
        EXPECT_EQ(waitForExit(30s), 0) << "still running after the signal";

        DebugLog log;
        FileManager files(data, data, log);
        const auto saved = files.LoadFile("gameData.json", true);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(parseGameRecord(*saved));
    }
}

TEST(CoreDumps, AReleaseBuildMarksTheProcessNonDumpable) {
    // In a child, so the test runner itself keeps its dumps.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool marked = keepSecretsOutOfCoreDumps();
        ::_exit(marked ? ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) : 99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
#ifdef NDEBUG
    EXPECT_EQ(WEXITSTATUS(status), 0);
#else
    EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}

}  // namespace
}  // namespace spectra::app
