// The built game as a process: a headless run ends on SIGTERM or SIGINT, keeping the game as a closed
// window does, a finished game's result outlives it, and what it writes into its data folder is
// owner-only whatever the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "app/core_dumps.h"
#include "core/clock.h"
#include "core/file_access.h"
#include "core/file_manager.h"
#include "core/game_data.h"
#include "core/random_source.h"
#include "support/saved_games.h"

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

    // Starts the game headless on the data folder, with the umask given; killAfter names the file
    // change after which the file layer kills the process.
    void start(const fs::path& data, mode_t mask, const std::optional<fs::path>& script = {},
               const std::string& killAfter = "") {
        std::vector<std::string> args{"--headless", "--device", "iphone", "--data-dir", data.string()};
        if (script) args.insert(args.end(), {"--script", script->string()});
        Environment environment;
        if (!killAfter.empty()) environment.emplace_back(KILL_AFTER_ENVIRONMENT, killAfter);
        launch(SPECTRA_TILES, args, mask, environment);
    }

    using Environment = std::vector<std::pair<std::string, std::string>>;
    // Starts a program with the arguments after its name, its standard error into errors().
    void launch(const fs::path& program, std::vector<std::string> args, mode_t mask = 022,
                const Environment& environment = {}) {
        args.insert(args.begin(), program.string());
        child_ = ::fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            ::umask(mask);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            const int err = ::open(errorsFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    fs::path errorsFile() const { return dir_ / "stderr.txt"; }
    std::string errors() const {
        std::ifstream in(errorsFile());
        return {std::istreambuf_iterator<char>(in), {}};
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
        ASSERT_TRUE(test::saveGame(data));
        std::ofstream(data / "settings.json") << R"({"firstLaunch": false})";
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

TEST_F(ProcessTest, AScriptThatEndsMidGameLeavesTheGameForTheNextContinueAsAClosedWindowDoes) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    ASSERT_TRUE(test::saveGame(data));
    std::ofstream(data / "settings.json") << R"({"firstLaunch": false})";
    DebugLog log;
    FileManager files(data, data, log);
    const auto before = files.LoadFile("gameData.json", true);
    ASSERT_TRUE(before);
    const auto dealt = parseGameRecord(*before);
    ASSERT_TRUE(dealt);
    ASSERT_EQ(dealt->Public.TotalGameTime, 0);
    // Past the intro, Continue, and some seconds of play, shorter than the autosave: only the end of
    // the run can write them.
    const fs::path script = dir_ / "script";
    std::ofstream(script) << "wait 9000\ntap 160 168\nwait 3000\nwait 5000\n";
    start(data, 022, script);
    ASSERT_EQ(waitForExit(120s), 0);

    const auto after = files.LoadFile("gameData.json", true);
    ASSERT_TRUE(after);
    const auto kept = parseGameRecord(*after);
    ASSERT_TRUE(kept);
    EXPECT_GT(kept->Public.TotalGameTime, 0) << "the seconds played were not kept";
    EXPECT_EQ(kept->TileStacks, dealt->TileStacks);
}

// The game's last word typed, then SIGTERM (what a closed window or the phone ending the app comes
// to: the quit event) under the "No more words can be made" notice or on the game-over screen, or
// SIGKILL from the file layer right after each file change that ends the game: the next start opens
// that screen again, Submit puts the game in the local table once, and the start after that offers
// nothing.
TEST_F(ProcessTest, AGameEndedBeforeSigtermOrKilledAsItEndsIsOfferedAgainAndSubmitStoresItOnce) {
    struct Moment {
        std::string name;
        const char* afterLastWord;  // script lines between the last word and the signal
        std::string killAfter;      // or the file change the process is killed after
    };
    for (const Moment& moment : {Moment{"notice", "", ""}, Moment{"gameover", "wait 3000\n", ""},
                                 Moment{"kill-result", "", "write pendingResult.json"},
                                 Moment{"kill-save", "", "remove gameData.json"}}) {
        SCOPED_TRACE(moment.name);
        const fs::path data = dir_ / moment.name;
        fs::create_directories(data);
        ASSERT_TRUE(test::saveGame(data, true));
        std::ofstream(data / "settings.json") << R"({"firstLaunch": false})";
        const fs::path ready = dir_ / (moment.name + "-ready.png");
        const fs::path ending = dir_ / (moment.name + "-ending");
        {
            // Past the intro, Continue, then T E A; screenshots take real time but none of the
            // game's, so the notice is still up when the signal comes.
            std::ofstream out(ending);
            out << "wait 9000\ntap 160 168\nwait 3000\nkey t\nkey e\nkey a\nkey return\n"
                << moment.afterLastWord << "shot " << ready.string() << "\n";
            for (int i = 0; i < 20000; ++i) out << "shot " << (dir_ / "busy.png").string() << "\n";
        }
        start(data, 022, ending, moment.killAfter);
        if (moment.killAfter.empty()) {
            const auto deadline = std::chrono::steady_clock::now() + 120s;
            while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            ASSERT_TRUE(fs::exists(ready)) << "the script never reached the end of the game";
            ASSERT_EQ(::kill(child_, SIGTERM), 0);
            ASSERT_EQ(waitForExit(30s), 0);
        } else {
            ASSERT_EQ(waitForExit(120s), 128 + SIGKILL) << "the kill point was never reached";
            ASSERT_FALSE(fs::exists(ready));
        }

        DebugLog log;
        FileManager files(data, data, log);
        if (moment.killAfter.empty()) {
            EXPECT_FALSE(files.FileExists("gameData.json")) << "no half-finished copy to continue";
        }
        const auto pending = files.LoadJson("pendingResult.json");
        ASSERT_TRUE(pending) << "the finished game is gone";
        const auto score = pending->value("TotalScore", std::int64_t{0});
        EXPECT_GT(score, 0);

        // Past the intro the menu hands over to the game-over screen; the back key asks, and Enter
        // takes "Save Score" (the phone simulator needs no name). The same keys on the start after
        // would submit it a second time if it were offered again.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            const fs::path submitting = dir_ / (moment.name + "-start" + std::to_string(run));
            std::ofstream(submitting) << "wait 9000\nshot " << submitting.string()
                                      << ".png\nkey back\nwait 500\nkey return\nwait 2000\n";
            start(data, 022, submitting);
            ASSERT_EQ(waitForExit(120s), 0);
            EXPECT_FALSE(files.FileExists("pendingResult.json"));
            EXPECT_FALSE(files.FileExists("gameData.json")) << "the ended game could be continued";
            const auto table = files.LoadJson("localScores.json");
            ASSERT_TRUE(table);
            ASSERT_EQ((*table)["Ranks"].size(), 1u);
            EXPECT_EQ((*table)["Ranks"][0]["Score"], score);
        }
    }
}

// Every name in the folder with its size and time of change, to show that nothing was touched.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> listing(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out[entry.path().filename().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                                 entry.last_write_time()};
    return out;
}

// A copy that holds the folder's lock (here the test itself, as a running game holds it): a second
// one says the game is open and ends without touching a file, not even a stale temporary file
// that a start would clear. Once the lock is let go, as the kernel lets it go when the first copy
// dies, the game starts on the folder again; another folder is free all along.
TEST_F(ProcessTest, ASecondCopyOnTheSameDataFolderSaysTheGameIsOpenAndTouchesNothing) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    ASSERT_TRUE(test::saveGame(data));
    std::ofstream(data / ".gameData.json.999999999.tmp") << "left by a dead save";
    std::ofstream(data / ".lock");
    const int held = ::open((data / ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto before = listing(data);

    start(data, 022);
    EXPECT_EQ(waitForExit(120s), 1);
    EXPECT_NE(errors().find("the game is already open"), std::string::npos) << errors();
    EXPECT_EQ(listing(data), before);

    const fs::path other = dir_ / "other";
    start(other, 022);
    EXPECT_EQ(waitForExit(120s), 0) << errors();

    ::close(held);
    start(data, 022);
    EXPECT_EQ(waitForExit(120s), 0) << errors();
    EXPECT_FALSE(fs::exists(data / ".gameData.json.999999999.tmp"));
}

// A data folder named on the command line is the only one the game makes or writes.
TEST_F(ProcessTest, ANamedDataFolderLeavesTheUsersOwnDataFolderUnmade) {
    const fs::path home = dir_ / "home";
    fs::create_directories(home);
    launch(SPECTRA_TILES, {"--headless", "--data-dir", (dir_ / "data").string()}, 022,
           {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "xdg").string()}});
    ASSERT_EQ(waitForExit(120s), 0) << errors();
    EXPECT_TRUE(fs::is_empty(home)) << "something made in the user's home";
    EXPECT_TRUE(fs::exists(dir_ / "data" / "device_id"));
}

// An installed copy (no build tree around it, no assets under its prefix) does not take the
// source tree of the machine it was built on: it names where it looked and ends.
TEST_F(ProcessTest, AnInstalledProgramWithoutItsAssetsNamesWhereItLookedAndEnds) {
    const fs::path bin = dir_ / "prefix" / "games";
    fs::create_directories(bin);
    fs::copy_file(SPECTRA_TILES, bin / "spectra-tiles");
    launch(bin / "spectra-tiles", {"--headless", "--data-dir", (dir_ / "data").string()}, 022,
           {{"SPECTRA_RESOURCE_DIR", ""}});
    EXPECT_EQ(waitForExit(120s), 1);
    const std::string said = errors();
    EXPECT_NE(said.find("cannot find the game's assets"), std::string::npos) << said;
    EXPECT_NE(said.find((bin / "assets").string()), std::string::npos) << said;
    EXPECT_EQ(said.find(SPECTRA_SOURCE_ASSETS), std::string::npos) << said;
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
