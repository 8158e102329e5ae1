// The theme catalogue on theme files of the test's own: colour conversion, image paths, the list,
// and what a missing theme or colour gives.
#include "kit/theme_manager.h"

#include <gtest/gtest.h>

#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::Player;
using testing::TempDir;

// The type is pasted in as raw JSON, so a string must bring its own quotes and an object can be
// passed as it is. The red value lets a test tell which theme a colour came from. "broken" has a
// number for its location, "loud" has components outside 0..255, and "partial" lacks B and A.
std::string themeJson(int red, const std::string& type = "\"plain\"") {
    return R"({"type": )" + type + R"(,
      "graphics": {
        "tile.shadow": {"location": "default", "file": "tile_shadow.png"},
        "button.use": {"location": "alpha", "file": "button_use.png"},
        "broken": {"location": 3, "file": "x.png"}
      },
      "colors": {
        "text": {"R": )" +
           std::to_string(red) + R"(, "G": 51, "B": 0, "A": 255},
        "loud": {"R": 300, "G": -4, "B": 0, "A": 255},
        "partial": {"R": 1, "G": 2}
      }})";
}

class ThemeManagerTest : public ::testing::Test {
  protected:
    // Runs before each test on a fresh folder, so files a test adds do not reach the next. Alpha's
    // red of 255 converts to 1.0 and blue's 102 to 0.4; only blue has an object as its type.
    void SetUp() override {
        resources.write("graphics/theme/alpha/theme.json", themeJson(255));
        resources.write("graphics/theme/blue/theme.json", themeJson(102, R"({"mood": "cool"})"));
    }
    TempDir resources;
};

TEST_F(ThemeManagerTest, ColoursAreConvertedOnceAndSharedUntilReset) {
    Player player(resources.path());
    player.settings.SetTheme("alpha");
    ThemeManager theme(player.files, player.settings, player.log);
    ASSERT_EQ(theme.loadedTheme(), "alpha");

    const auto first = theme.GetThemeColor("text");
    const auto second = theme.GetThemeColor("text");
    // Conversion changes the shared record, so both calls must give the same one, and the second
    // must not divide by 255 again.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_TRUE(second->converted);
    EXPECT_FLOAT_EQ(second->R, 1.0f);  // not 1/255: converted once only
    EXPECT_FLOAT_EQ(second->G, 0.2f);
    EXPECT_FLOAT_EQ(second->A, 1.0f);

    // A new theme is converted again from its own 0..255 values; the old record keeps its values.
    player.settings.SetTheme("blue");
    // Storing a new theme key does not switch the manager by itself in this test's sequence; Reset
    // comes after SetTheme so that it loads the new key.
    theme.Reset();
    const auto fresh = theme.GetThemeColor("text");
    EXPECT_NE(fresh.get(), first.get());
    EXPECT_FLOAT_EQ(fresh->R, 0.4f);
    // Whoever still holds a record from before the reset keeps the old theme's colour.
    EXPECT_FLOAT_EQ(first->R, 1.0f);
    EXPECT_EQ(theme.GetType(), nlohmann::json::parse(R"({"mood": "cool"})"));

    // Reloading the same theme also gives fresh records, converted once.
    player.settings.SetTheme("alpha");
    theme.Reset();
    // The result is dropped on purpose: this call converts the record, and the next would read
    // 1/255 if it were converted twice.
    theme.GetThemeColor("text");
    EXPECT_FLOAT_EQ(theme.GetThemeColor("text")->R, 1.0f);
    EXPECT_EQ(theme.GetType(), "plain");
}

// Clamping applies to single components, 300 becoming 1.0 and -4 becoming 0.0, while a record
// lacking a component is replaced whole by the neutral colour instead of having the gap filled.
TEST_F(ThemeManagerTest, OutOfRangeComponentsAreClampedAndIncompleteRecordsAreMissing) {
    Player player(resources.path());
    player.settings.SetTheme("alpha");
    ThemeManager theme(player.files, player.settings, player.log);
    const auto loud = theme.GetThemeColor("loud");
    EXPECT_FLOAT_EQ(loud->R, 1.0f);
    EXPECT_FLOAT_EQ(loud->G, 0.0f);
    const auto partial = theme.GetThemeColor("partial");
    EXPECT_EQ(partial->color(), ThemeManager::NEUTRAL_COLOR.color());
}

TEST_F(ThemeManagerTest, ImagePathsComeFromLocationAndFileWhateverTheTheme) {
    Player player(resources.path());
    player.settings.SetTheme("blue");
    ThemeManager theme(player.files, player.settings, player.log);
    // The blue theme's record names the alpha folder: the path follows the record, not the theme.
    EXPECT_EQ(theme.GetThemeImage("button.use"), "graphics/theme/alpha/button_use.png");
    EXPECT_EQ(theme.GetThemeImage("tile.shadow"), "graphics/theme/default/tile_shadow.png");
    EXPECT_EQ(theme.GetThemeImage("nothing.here"), std::nullopt);
    // A location of the wrong type gives the same answer as an unknown key, and the rest of the
    // theme stays usable.
    EXPECT_EQ(theme.GetThemeImage("broken"), std::nullopt);
}

TEST_F(ThemeManagerTest, ImageLocationsThatLeaveTheAssetsAreLeftOut) {
    // The dots are tried in the location and in the file name, next to an absolute folder.
    // "default/.." would still end inside the theme folder, yet it is refused too: a parent step
    // is enough, wherever the path leads.
    resources.write("graphics/theme/hostile/theme.json", R"({"colors": {}, "graphics": {
        "up": {"location": "../../..", "file": "etc/passwd"},
        "file.up": {"location": "default", "file": "../../../secret.png"},
        "absolute": {"location": "/etc", "file": "passwd"},
        "inner.dots": {"location": "default/..", "file": "x.png"},
        "fine": {"location": "default", "file": "fine.png"}
    }})");
    Player player(resources.path());
    player.settings.SetTheme("hostile");
    player.log.startCapture();
    ThemeManager theme(player.files, player.settings, player.log);
    // Had the manager fallen back to blue, these keys would be absent there and the lookups would
    // return nothing for the wrong reason.
    ASSERT_EQ(theme.loadedTheme(), "hostile");
    for (const char* key : {"up", "file.up", "absolute", "inner.dots"}) {
        EXPECT_EQ(theme.GetThemeImage(key), std::nullopt) << key;
        EXPECT_TRUE(player.log.contains("Theme image \"" + std::string(key) +
                                        "\" points outside the assets; left out"))
            << key;
    }
    // One refused record does not cost the theme its other pictures.
    EXPECT_EQ(theme.GetThemeImage("fine"), "graphics/theme/default/fine.png");
}

TEST_F(ThemeManagerTest, ListIsReadAtEveryCall) {
    Player player(resources.path());
    ThemeManager theme(player.files, player.settings, player.log);
    // No list file has been written yet; that gives an empty list, not a failure.
    EXPECT_TRUE(theme.List().empty());

    resources.write("graphics/theme/themeList.json", R"({"themes": [
        {"key": "blue", "name": "Blue", "color": {"R": 0.1, "G": 0.2, "B": 0.3}},
        {"name": "no key"},
        {"key": "alpha"}]})");
    auto list = theme.List();
    // Three entries go in and two come out: the one without a key is dropped, and the order of the
    // others is kept.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, "blue");
    EXPECT_EQ(list[0].name, "Blue");
    EXPECT_FLOAT_EQ(list[0].color.g, 0.2f);  // fractions already: used as they are
    // An entry without a name shows its key instead.
    EXPECT_EQ(list[1].name, "alpha");

    // The same manager must see the rewritten file, so a cached list would fail here.
    resources.write("graphics/theme/themeList.json", R"({"themes": [{"key": "night", "name": "Night"}]})");
    list = theme.List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, "night");
}

TEST_F(ThemeManagerTest, AnUnloadableStoredThemeFallsBackToBlue) {
    resources.write("graphics/theme/faulty/theme.json", R"({"graphics": [], "colors": {}})");
    // Three ways to fail: a folder that does not exist, a theme file whose graphics is an array
    // where the others have an object, and a key that contains path steps.
    for (const std::string key : {"gone", "faulty", "../../blue"}) {
        Player player(resources.path());
        player.settings.SetTheme(key);
        ThemeManager theme(player.files, player.settings, player.log);
        EXPECT_EQ(theme.loadedTheme(), "blue") << key;
        // 0.4 is 102/255, which shows that blue's own colours were loaded and not merely its name
        // reported; alpha would give 1.0.
        EXPECT_FLOAT_EQ(theme.GetThemeColor("text")->R, 0.4f) << key;
        EXPECT_TRUE(player.log.contains("Theme \"" + key + "\" could not be loaded; using \"blue\"")) << key;
    }
}

// Does not use the fixture, because that writes a blue theme and the fallback would then succeed.
TEST(ThemeManagerFallback, WithNoLoadableThemeEveryColourIsNeutralAndNoImageIsMapped) {
    TempDir empty;
    Player player(empty.path());
    player.settings.SetTheme("night");
    ThemeManager theme(player.files, player.settings, player.log);
    EXPECT_EQ(theme.loadedTheme(), "");
    // Even with no theme a colour lookup gives a record that can be read, whereas an image lookup
    // gives no value and has to be tested by its caller.
    EXPECT_EQ(theme.GetThemeColor("text")->color(), ThemeManager::NEUTRAL_COLOR.color());
    EXPECT_EQ(theme.GetThemeImage("background.default"), std::nullopt);
    EXPECT_TRUE(theme.GetType().is_null());
    EXPECT_TRUE(
        player.log.contains("No theme could be loaded; every colour is neutral grey and no image is mapped"));
}

TEST_F(ThemeManagerTest, AMissingColourKeyGivesOneNeutralRecordAndOneLogLine) {
    Player player(resources.path());
    player.settings.SetTheme("alpha");
    ThemeManager theme(player.files, player.settings, player.log);
    const auto a = theme.GetThemeColor("heading9");
    const auto b = theme.GetThemeColor("heading9");
    // The neutral record is kept for the key after the first miss, so a screen asking again and
    // again gets the same record and adds no further log lines.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->color(), ThemeManager::NEUTRAL_COLOR.color());
    EXPECT_EQ(std::count(player.log.lines().begin(), player.log.lines().end(),
                         "Theme colour \"heading9\" is missing; using neutral grey"),
              1);
}

}  // namespace
}  // namespace spectra::kit
