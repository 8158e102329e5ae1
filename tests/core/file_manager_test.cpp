// The document store: loading, atomic saving, deleting, and what bad files load as.
#include "core/file_manager.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>

#include "core/json_document.h"
#include "malformed_documents.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;

// Members are built in declaration order, so both folders and the log exist before files, which is
// given all three, and they outlive it on the way down. Keep files last.
struct FileManagerTest : ::testing::Test {
    test::TempDir docs;
    test::TempDir resources;
    DebugLog log;
    FileManager files{docs.path(), resources.path(), log};
    void SetUp() override { log.startCapture(); }
};

TEST_F(FileManagerTest, MissingFileIsAbsentAndLogged) {
    // The flag picks how the content comes back, true for parsed JSON and false for plain text. A
    // missing file gives nullopt either way.
    EXPECT_EQ(files.LoadFile("nothing.json", true), std::nullopt);
    EXPECT_TRUE(log.contains("Unable to load the file: nothing.json"));
    EXPECT_EQ(files.LoadFile("nothing.json", false), std::nullopt);
    EXPECT_FALSE(files.FileExists("nothing.json"));
}

TEST_F(FileManagerTest, SaveThenLoadKeepsValuesExactly) {
    // The values are picked for what a round trip can damage: UTF-8 letters, quotes, a backslash,
    // a line end, a fraction, a null and nesting. 9007199254740993 is 2^53 + 1, the first whole
    // number a double cannot hold.
    const json doc = {{"TotalGameTime", 185162.43},
                      {"text", "Grüße \"quoted\" \\ / \n"},
                      {"n", -7},
                      {"big", 9007199254740993LL},
                      {"list", {1, 2.5, false, nullptr}},
                      {"nested", {{"a", {{"b", "c"}}}}}};
    EXPECT_TRUE(files.SaveFile("doc.json", doc));
    EXPECT_TRUE(log.contains("doc.json"));
    const auto loaded = files.LoadFile("doc.json", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, doc);
    // Exact equality, not nearness: the decimal text in the file has to read back as the very same
    // double.
    EXPECT_EQ((*loaded)["TotalGameTime"].get<double>(), 185162.43);
    // One piece, no trailing line end.
    const std::string raw = docs.read("doc.json");
    EXPECT_EQ(raw.back(), '}');
    // A shorter document over a longer one leaves only the shorter.
    EXPECT_TRUE(files.SaveFile("doc.json", json{{"a", 1}}));
    EXPECT_EQ(docs.read("doc.json"), "{\"a\":1}");
    // The extra parentheses matter: the preprocessor does not see braces as grouping, so the comma
    // in {"a", 1} would otherwise split the macro's arguments.
    EXPECT_EQ(*files.LoadFile("doc.json", true), (json{{"a", 1}}));
}

TEST_F(FileManagerTest, SaveLeavesNoTemporaryFilesAndCreatesTheRoot) {
    test::TempDir base;
    // Three folder levels below base are missing here, so the first save has to make them all.
    FileManager fresh(base / "not/yet/there", resources.path(), log);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(fresh.SaveFile("settings.json", json{{"i", i}}));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(base / "not/yet/there"))
        names.push_back(e.path().filename());
    // Comparing the whole listing after five saves catches a leftover under whatever name a save
    // might use. The document itself must hold the last value, i = 4.
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
    EXPECT_EQ(*fresh.LoadFile("settings.json", true), (json{{"i", 4}}));
}

TEST_F(FileManagerTest, FailedSaveIsFalseAndKeepsTheOldFile) {
    EXPECT_TRUE(files.SaveFile("doc.json", json{{"old", true}}));
    // A directory where the file should go cannot be replaced by a file.
    std::filesystem::create_directories(docs / "blocked.json");
    EXPECT_FALSE(files.SaveFile("blocked.json", json{{"new", true}}));
    EXPECT_TRUE(log.contains("Unable to save the file: blocked.json"));
    // doc.json is a bystander here, since the failed save went to another name. Keeping the old
    // content of the very file being saved is checked by the FullDevice test.
    EXPECT_EQ(*files.LoadFile("doc.json", true), (json{{"old", true}}));
    // A directory of that name does not count as an existing file.
    EXPECT_FALSE(files.FileExists("blocked.json"));
}

TEST_F(FileManagerTest, TextLoadKeepsLineEndsAndResourcesAreSeparate) {
    // One CRLF, one bare LF and no final line end, so a load that translated or added line ends
    // would change the text.
    resources.write("dictionary/en-us.txt", "AA\r\nAB\nlast");
    const auto text = files.LoadText("dictionary/en-us.txt", Store::Resource);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "AA\r\nAB\nlast");
    // With the flag false the content is not parsed: the whole text comes back as a single JSON
    // string.
    const auto viaJson = files.LoadFileDirectory("dictionary/en-us.txt", Store::Resource, false);
    ASSERT_TRUE(viaJson);
    EXPECT_EQ(viaJson->get<std::string>(), "AA\r\nAB\nlast");
    // The same relative name looked up among the documents finds nothing, because the file was
    // written under the resource folder only.
    EXPECT_FALSE(files.FileExists("dictionary/en-us.txt"));
    EXPECT_EQ(files.LoadFile("dictionary/en-us.txt", false), std::nullopt);
    resources.write("graphics/theme/themeList.json", R"({"themes":["blue"]})");
    EXPECT_EQ(*files.LoadFileDirectory("graphics/theme/themeList.json", Store::Resource, true),
              (json{{"themes", {"blue"}}}));
}

TEST_F(FileManagerTest, DeleteThenExistsAndDeleteAgain) {
    EXPECT_TRUE(files.SaveFile("gameData.json", json::object()));
    EXPECT_TRUE(files.FileExists("gameData.json"));
    // The save has logged too, so the lines are cleared to make sure that what is found next comes
    // from the delete.
    log.clearLines();
    files.DeleteFile("gameData.json");
    EXPECT_TRUE(log.contains("File does exist"));
    EXPECT_TRUE(log.contains("file removed"));
    EXPECT_FALSE(files.FileExists("gameData.json"));
    log.clearLines();
    files.DeleteFile("gameData.json");
    // Deleting a file that is not there is allowed and logs nothing at all.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileManagerTest, MoveFileRenamesOnlyARegularFileWithinTheDocuments) {
    docs.write("a.json", "{\"n\": 1}");
    docs.write("b.json", "{\"n\": 2}");
    EXPECT_TRUE(files.MoveFile("a.json", "b.json"));
    EXPECT_FALSE(files.FileExists("a.json"));
    // b.json held n = 2 before the move, so reading 1 shows that the source's content took its
    // place.
    EXPECT_EQ(files.LoadJson("b.json"), json({{"n", 1}})) << "the target is replaced";
    EXPECT_FALSE(files.MoveFile("a.json", "c.json")) << "nothing to move";
    std::filesystem::create_directories(docs / "folder");
    std::filesystem::create_symlink(docs / "b.json", docs / "link.json");
    EXPECT_FALSE(files.MoveFile("folder", "c.json"));
    // The link points at b.json, a regular file, and is still refused: the entry itself is judged,
    // not what it leads to.
    EXPECT_FALSE(files.MoveFile("link.json", "c.json"));
    // The source is fine this time, so the refusal is due to the target. The next check looks in
    // the parent folder to see that nothing landed there.
    EXPECT_FALSE(files.MoveFile("b.json", "../outside.json"));
    EXPECT_FALSE(std::filesystem::exists(docs.path().parent_path() / "outside.json"));
    EXPECT_TRUE(files.FileExists("b.json"));
}

TEST_F(FileManagerTest, NamesThatLeaveTheStoreAreRefused) {
    resources.write("secret.txt", "x");
    docs.write("inner/ok.json", "{}");
    // These names climb out directly, are absolute, climb out after starting inside, are empty,
    // name only a folder, or are the parent itself. Load, exists and save must agree on each one.
    for (const char* bad : {"../secret.txt", "/etc/passwd", "inner/../../x", "", "inner/", ".."}) {
        EXPECT_EQ(files.LoadFile(bad, false), std::nullopt) << bad;
        EXPECT_FALSE(files.FileExists(bad)) << bad;
        EXPECT_FALSE(files.SaveFile(bad, json::object())) << bad;
    }
    // Taken as text the path collapses to secret.txt, which does exist in the resource folder, yet
    // the load must come back absent.
    EXPECT_EQ(files.LoadFileDirectory("graphics/theme/../../secret.txt", Store::Resource, false),
              std::nullopt);
    EXPECT_TRUE(files.FileExists("inner/ok.json"));
}

TEST_F(FileManagerTest, MalformedFilesLoadAsAbsent) {
    for (const auto& [label, text] : testing::malformedDocuments()) {
        docs.write("bad.json", text);
        EXPECT_EQ(files.LoadFile("bad.json", true), std::nullopt) << label;
        // The raw text is still there for a caller that asks for it.
        const auto raw = files.LoadText("bad.json");
        ASSERT_TRUE(raw) << label;
        EXPECT_EQ(*raw, text) << label;
    }
    // Just inside both limits still loads.
    std::string deep = std::string(64, '[') + std::string(64, ']');
    docs.write("deep.json", deep);
    EXPECT_TRUE(files.LoadFile("deep.json", true));
    docs.write("deep.json", "[" + deep + "]");
    EXPECT_EQ(files.LoadFile("deep.json", true), std::nullopt);
    // The nesting limit must count structure only. The text is one string of 1000 brackets ending
    // in an escaped quote, inside a single array, so its real depth is 1.
    docs.write("brackets-in-strings.json", "[\"" + std::string(1000, '[') + "\\\"\"]");
    EXPECT_TRUE(files.LoadFile("brackets-in-strings.json", true));
}

TEST_F(FileManagerTest, OversizedDocumentsAreAbsent) {
    // With the two bytes of {} the file is MAX_DOCUMENT_BYTES - 6 long. Trailing spaces are legal
    // JSON, so only size could refuse it.
    const std::string padding(MAX_DOCUMENT_BYTES - 8, ' ');
    docs.write("edge.json", "{}" + padding);
    EXPECT_TRUE(files.LoadFile("edge.json", true));
    // 50 MB of a valid array: refused before decoding.
    std::string huge = "[";
    huge.reserve(50u << 20);
    while (huge.size() < (50u << 20)) huge += "1,";
    // The loop leaves a trailing comma, so a last element has to follow before the bracket closes.
    // Without it the text would be refused as bad JSON and say nothing about size.
    huge += "1]";
    docs.write("huge.json", huge);
    EXPECT_EQ(files.LoadFile("huge.json", true), std::nullopt);
    // The decoder refuses the text by itself too, without a file being involved.
    EXPECT_EQ(decodeDocument(huge), std::nullopt);
}

TEST(JsonDocument, FieldReadersCheckTypesAndRanges) {
    const json o = json::parse(R"({"s":"x","b":true,"i":5,"f":2.0,"half":2.5,"neg":-3,"huge":1e300,
        "u":18446744073709551615,"nul":null,"arr":[]})");
    EXPECT_EQ(readString(o, "s"), "x");
    EXPECT_EQ(readString(o, "i"), std::nullopt);
    EXPECT_EQ(readBool(o, "b"), true);
    EXPECT_EQ(readBool(o, "i"), std::nullopt);
    EXPECT_EQ(readInteger(o, "i"), 5);
    // A float with no fractional part counts as an integer, so 2.0 reads as 2 while 2.5 is absent.
    EXPECT_EQ(readInteger(o, "f"), 2);
    EXPECT_EQ(readInteger(o, "half"), std::nullopt);
    // The optional arguments are the lowest and highest value accepted: -3 is below 0 here, and 5
    // is above 4 in the next check.
    EXPECT_EQ(readInteger(o, "neg", 0), std::nullopt);
    EXPECT_EQ(readInteger(o, "i", 1, 4), std::nullopt);
    EXPECT_EQ(readInteger(o, "huge"), std::nullopt);
    // This is 2^64 - 1, too big for a signed 64-bit integer. It must be absent rather than wrap
    // round to -1.
    EXPECT_EQ(readInteger(o, "u"), std::nullopt);
    EXPECT_EQ(readInteger(o, "s"), std::nullopt);
    EXPECT_EQ(readNumber(o, "half"), 2.5);
    EXPECT_EQ(readNumber(o, "s"), std::nullopt);
    EXPECT_EQ(readString(o, "nul"), std::nullopt);
    // A member that is present but null is treated just like a missing one.
    EXPECT_EQ(findField(o, "nul"), nullptr);
    EXPECT_EQ(findField(o, "missing"), nullptr);
    // An array or a number in place of the object gives an absent field, not an exception.
    EXPECT_EQ(readString(json::array(), "s"), std::nullopt);
    EXPECT_EQ(readString(json(3), "s"), std::nullopt);
    // A lone 0xFF byte is not valid UTF-8, and the library's default dump throws on it. Here it is
    // written as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(encodeDocument(json("\xff")), "\"\xef\xbf\xbd\"");
}

}  // namespace
}  // namespace spectra

namespace spectra {
namespace {

// Runs body in a child process on a tiny RAM file system of its own (a mount namespace, so nothing
// is mounted for anyone else); the child's exit status is the answer. -1: no namespace could be made.
int onATinyFileSystem(const std::function<int(const std::filesystem::path&)>& body) {
    test::TempDir mountPoint;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Both ids are read before unshare, because inside a new user namespace they show as the
        // overflow id until a mapping is written.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        // A mount namespace alone needs privilege. Without it, a user namespace is made as well,
        // in which the child may mount.
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(255);
            const auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
            // The kernel lets an unprivileged process write gid_map only after setgroups has been
            // denied, so this comes first.
            put("/proc/self/setgroups", "deny");
            put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // The mount tree is made private before the tmpfs goes on, since a shared tree would pass
        // the new mount on to the parent's namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", mountPoint.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(255);
        }
        ::_exit(body(mountPoint.path()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 255 is kept for a failed setup, so body has to answer with 0 to 254. A child ended by a
    // signal also gives -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// A real full device: the save fails with ENOSPC, which is what the player is told, and the file
// that was there is still whole.
TEST(FullDevice, ASaveOnAFullDeviceFailsAsFullAndKeepsTheOldFile) {
    const int answer = onATinyFileSystem([](const std::filesystem::path& dir) {
        DebugLog log;
        FileManager files(dir, dir, log);
        // Starts at -1, which neither outcome uses, so the 0 expected after the first save proves
        // that the watcher was called.
        int heard = -1;
        files.watchSaves([&heard](std::string_view, int error) { heard = error; });
        if (!files.SaveFile("doc.json", json{{"n", 1}}) || heard != 0) return 1;
        // Filled to the last byte.
        std::ofstream fill(dir / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        // Flushing each block brings the device's refusal out at once instead of leaving it in the
        // stream's buffer. The 64k size keeps the loop to a few rounds.
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
        fill.close();
        if (files.SaveFile("doc.json", json{{"n", 2}, {"pad", std::string(8192, 'y')}})) return 2;
        const auto kept = files.LoadJson("doc.json");
        if (!kept || (*kept)["n"] != 1) return 3;
        return heard == ENOSPC ? 0 : 4;
    });
    if (answer < 0) GTEST_SKIP() << "no mount namespace on this machine";
    EXPECT_EQ(answer, 0) << "1: the first save, 2: saved on a full device, 3: the old file, 4: not ENOSPC";
}

}  // namespace
}  // namespace spectra
