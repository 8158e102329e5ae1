// Files on disk under attack: a FIFO where a document should be, a symlink planted at the name a
// save would use, a umask that grants everything, and temporary files left by killed saves.
#include "core/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/dictionary_helper.h"
#include "core/file_manager.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

mode_t modeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

// A process id that belonged to a process which has ended.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

struct UmaskScope {
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(old); }
    mode_t old;
};

TEST(FileAccess, AFifoOrAFolderWhereAFileShouldBeReadsAsAbsentWithoutWaiting) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "words.txt").c_str(), 0600), 0);
    fs::create_directories(dir / "gameData.json");
    DebugLog log;
    log.startCapture();
    FileManager files{dir.path(), dir.path(), log};
    // With no writer at the other end, opening a FIFO for reading would block for ever.
    EXPECT_EQ(files.LoadFile("settings.json", true), std::nullopt);
    EXPECT_EQ(files.LoadFileDirectory("settings.json", Store::Resource, false), std::nullopt);
    EXPECT_EQ(files.LoadText("words.txt", Store::Resource), std::nullopt);
    EXPECT_FALSE(files.FileExists("settings.json"));
    EXPECT_EQ(files.LoadFile("gameData.json", true), std::nullopt);
    EXPECT_TRUE(log.contains("Unable to load the file: settings.json"));
    DictionaryHelper dictionary;
    EXPECT_FALSE(dictionary.LoadFile(dir / "words.txt"));
    EXPECT_EQ(readRegularFile(dir / "words.txt", 100), std::nullopt);
    EXPECT_EQ(readRegularFile("/dev/zero", 100), std::nullopt);

    dir.write("plain.txt", "0123456789");
    std::string text;
    EXPECT_EQ(readRegularFile(dir / "plain.txt", 9, text), ReadResult::TooLarge);
    EXPECT_EQ(readRegularFile(dir / "plain.txt", 10), "0123456789");
}

TEST(FileAccess, ASaveNeverWritesThroughASymlinkPlantedAtItsTemporaryName) {
    test::TempDir dir, outside;
    outside.write("victim.txt", "keep me");
    const fs::path victim = outside / "victim.txt";
    // The names earlier versions wrote their temporary files under, guessable from the process id.
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name :
         {".doc.json." + pid + ".tmp", ".doc.json." + pid + ".0000000000000000.tmp"})
        fs::create_symlink(victim, dir / name);
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    ASSERT_TRUE(files.SaveFile("doc.json", json{{"a", 1}}));
    EXPECT_EQ(outside.read("victim.txt"), "keep me");
    EXPECT_EQ(*files.LoadFile("doc.json", true), (json{{"a", 1}}));
    EXPECT_FALSE(fs::is_symlink(dir / "doc.json"));

    // A symlink standing for the document itself is replaced, not followed.
    fs::create_symlink(victim, dir / "other.json");
    ASSERT_TRUE(files.SaveFile("other.json", json{{"b", 2}}));
    EXPECT_EQ(outside.read("victim.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "other.json"));
}

TEST(FileAccess, FoldersAndFilesAreOwnerOnlyWhateverTheUmask) {
    test::TempDir dir;
    const UmaskScope open(0);
    const fs::path data = dir / "a" / "b" / "data";
    ASSERT_TRUE(makePrivateDirectory(data));
    for (const fs::path& p : {dir / "a", dir / "a" / "b", data}) EXPECT_EQ(modeOf(p), 0700u) << p;
    DebugLog log;
    FileManager files{data, data, log};
    ASSERT_TRUE(files.SaveFile("settings.json", json::object()));
    ASSERT_TRUE(files.SaveFile("nested/scores.json", json::object()));
    EXPECT_EQ(modeOf(data / "settings.json"), 0600u);
    EXPECT_EQ(modeOf(data / "nested"), 0700u);
    EXPECT_EQ(modeOf(data / "nested" / "scores.json"), 0600u);
    // A folder the player already has is theirs: its mode is left alone.
    fs::create_directories(dir / "mine");
    fs::permissions(dir / "mine", fs::perms::all);
    ASSERT_TRUE(makePrivateDirectory(dir / "mine"));
    EXPECT_EQ(modeOf(dir / "mine"), 0777u);
}

TEST(FileAccess, TemporaryFilesOfEndedWritersGoWhenTheStoreOpens) {
    test::TempDir dir;
    const std::string dead = std::to_string(deadPid());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> stale{
        ".gameData.json." + dead + ".tmp",                   // earlier versions
        "device_id.tmp" + dead,                              // earlier versions
        ".settings.json." + dead + ".0123456789abcdef.tmp",  // this version
        ".localScores.json." + dead + ".fedcba9876543210.tmp",
    };
    const std::vector<std::string> kept{
        "gameData.json",
        "device_id",
        ".settings.json." + alive + ".0123456789abcdef.tmp",  // a save under way in a running game
        "notes.tmp",
        ".hidden.tmp",
        ".x." + dead + ".NOTHEXNOTHEXNOTH.tmp",
        "." + dead + ".tmp",
    };
    for (const auto& name : stale) dir.write(name, "half");
    for (const auto& name : kept) dir.write(name, "{}");
    DebugLog log;
    FileManager files{dir.path(), dir.path(), log};
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(removeStaleTemporaries(dir.path()), 0);

    // A save leaves nothing beside its document.
    ASSERT_TRUE(files.SaveFile("doc.json", json::object()));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, kept.size() + 1);
}

}  // namespace
}  // namespace spectra
