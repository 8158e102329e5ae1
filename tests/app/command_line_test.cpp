// The command line and the choice of the two store folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/command_line.h"
#include "core/resource_locations.h"
#include "engine/device.h"
#include "support/temp_dir.h"

namespace spectra::app {
namespace {

// A refused command line is recorded as a failure with its message, and a default CommandLine
// comes back so that the calling test can run on. ADD_FAILURE is used because the fatal ASSERT
// macros work only in functions that return void.
CommandLine parsed(const std::vector<std::string>& arguments) {
    const auto result = parseCommandLine(arguments);
    if (const auto* error = std::get_if<CommandLineError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<CommandLine>(result);
}

// An accepted command line gives an empty string. In the table of bad options below that fails the
// match on the message's start, so a bad option that parses cannot slip through.
std::string errorOf(const std::vector<std::string>& arguments) {
    const auto result = parseCommandLine(arguments);
    const auto* error = std::get_if<CommandLineError>(&result);
    return error ? error->message : "";
}

TEST(AppCommandLine, ReadsEveryOptionInBothSpellings) {
    // The separate and the "=" spelling are mixed in one call. The empty argument after
    // --service-url counts as a value, so --version behind it is still read as an option of its
    // own.
    const auto line = parsed({"--data-dir", "/tmp/d", "--resources=/r", "--device", "android-tall",
                              "--headless", "--script=play.txt", "--service-url", "", "--version", "--deal",
                              "7mf4-y2ps-d83v-8b"});
    EXPECT_EQ(line.dataDir, "/tmp/d");
    EXPECT_EQ(line.resources, "/r");
    EXPECT_EQ(line.device, "android-tall");
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.script, "play.txt");
    // The field is optional, and an absent value never equals "". This therefore shows that the
    // empty URL was stored, unlike the absent one checked further down.
    EXPECT_EQ(line.serviceUrl, "") << "empty: send nothing";
    EXPECT_TRUE(line.version);
    EXPECT_FALSE(line.gallery);
    EXPECT_EQ(line.deal, "7mf4-y2ps-d83v-8b") << "kept as typed; the menu deals it";

    const auto plain = parsed({});
    EXPECT_EQ(plain.device, "desktop");
    EXPECT_FALSE(plain.dataDir);
    EXPECT_FALSE(plain.serviceUrl) << "absent, so the environment and the build decide";
    EXPECT_TRUE(parsed({"--script", "a.txt"}).headless) << "a script plays headless";
    EXPECT_TRUE(parsed({"-h"}).help);
}

TEST(AppCommandLine, BadOptionsSayWhatIsWrongInOneLine) {
    // Each row pairs the arguments with the start of the message they must give. The two codes
    // fail for different reasons: 7MF4-Y2PS-D83V-8C has the full 4+4+4+2 = 14 characters but a
    // last one that does not fit the rest, while 7MF4 has only four.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a value"},
        {{"--device", "toaster"}, "unknown device 'toaster'"},
        {{"--device"}, "--device needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--gallery", "--headless"}, "--gallery needs a window"},
        {{"game.txt"}, "unknown option 'game.txt'"},
        {{"--deal"}, "--deal needs a challenge code"},
        {{"--deal", "7MF4-Y2PS-D83V-8C"}, "--deal: This challenge code is mistyped"},
        {{"--deal=7MF4"}, "--deal: A challenge code has 14 letters and digits"},
    };
    for (const auto& [arguments, start] : cases) {
        const std::string message = errorOf(arguments);
        // With position 0, rfind can match only at the very start, so the rest of the message may
        // change without breaking the test.
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(AppCommandLine, HelpNamesEveryDeviceWithinEightyColumns) {
    const std::string text = usageText();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // This check has to be fatal: npos + 1 wraps round to 0, and the loop would start again
        // from the top for ever.
        ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
    }
    for (const auto& name : engine::deviceProfileNames()) {
        // Only the first match is looked at. The space before the name and the comma or newline
        // after it make sure that it stands as a whole entry, not as part of a longer name.
        const std::size_t at = text.find(" " + name);
        ASSERT_NE(at, std::string::npos) << name;
        const char after = text[at + 1 + name.size()];
        EXPECT_TRUE(after == ',' || after == '\n') << name;
    }
}

// The platform's folder is made by asking for it, so it is asked only when it is the one used.
TEST(AppCommandLine, DataFolderOptionThenEnvironmentThenThePlatformsOwn) {
    struct Case {
        std::optional<std::string> option;
        const char* environment;
        std::optional<std::filesystem::path> platform;
        std::optional<std::filesystem::path> chosen;
        bool platformAsked;
    };
    // The third row shows that an empty environment value counts as unset, just like the null in
    // the fourth. The last has no source at all and must give no folder.
    const std::vector<Case> cases{
        {"/opt", "/env", "/pref", "/opt", false},
        {std::nullopt, "/env", "/pref", "/env", false},
        {std::nullopt, "", "/pref", "/pref", true},
        {std::nullopt, nullptr, "/pref", "/pref", true},
        {std::nullopt, nullptr, std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The callback notes that it was called, so a row fails if the platform is asked
        // needlessly even when the chosen folder is right.
        const auto chosen = chooseDataDir(c.option, c.environment, [&] {
            asked = true;
            return c.platform;
        });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(asked, c.platformAsked) << c.chosen.value_or("none");
    }
}

// The source tree is a place only for a program in the build tree it came from.
TEST(AppCommandLine, OnlyABuildTreeRunLooksAtTheSourceTree) {
    const std::filesystem::path source = SPECTRA_SOURCE_ASSETS;
    // Paths are compared as written, without resolving links or "..", so the candidate must be
    // spelled exactly like SPECTRA_SOURCE_ASSETS to be found.
    const auto hasSource = [&](const std::filesystem::path& programDir) {
        const auto found = defaultResourceCandidates(programDir);
        return std::find(found.begin(), found.end(), source) != found.end();
    };
    EXPECT_TRUE(hasSource(SPECTRA_TILES_DIR));
    EXPECT_TRUE(runsFromBuildTree(SPECTRA_TILES_DIR));
    for (const char* installed : {"/usr/games", "/usr/local/bin", "/opt/spectra/bin"}) {
        EXPECT_FALSE(hasSource(installed)) << installed;
        EXPECT_FALSE(runsFromBuildTree(installed)) << installed;
    }
    // An unknown program folder yields no candidates at all, not even the source tree.
    EXPECT_TRUE(defaultResourceCandidates("").empty());
}

TEST(AppCommandLine, ResourceFolderIsTheFirstCandidateThatHoldsTheAssets) {
    const spectra::test::TempDir folder;
    const auto& root = folder.path();
    const auto empty = root / "empty";
    const auto full = root / "full";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(full / "graphics/theme");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // checks. This one file is enough to make the folder count as holding the assets.
    std::ofstream(full / "graphics/theme/themeList.json") << "{}";

    EXPECT_EQ(chooseResourceDir(std::nullopt, nullptr, {empty, full}), full);
    EXPECT_EQ(chooseResourceDir(std::nullopt, nullptr, {empty}), std::nullopt);
    // A folder the player names is taken as named, so that a wrong one is reported.
    EXPECT_EQ(chooseResourceDir(empty.string(), nullptr, {full}), empty);
    // The environment's folder is likewise taken without a look inside: it wins over the full
    // candidate although it holds nothing.
    EXPECT_EQ(chooseResourceDir(std::nullopt, empty.c_str(), {full}), empty);
    EXPECT_FALSE(isResourceDir(empty));
    EXPECT_TRUE(isResourceDir(full));
    EXPECT_TRUE(isResourceDir(SPECTRA_SOURCE_ASSETS));
}

}  // namespace
}  // namespace spectra::app
