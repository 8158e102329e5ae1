// The player's settings: defaults, kept unknown keys, wrong types, and the token kept out of the file.
#include "core/game_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json_document.h"
#include "malformed_documents.h"
#include "support/temp_dir.h"

namespace spectra {
namespace {

using nlohmann::json;

// The folder and the credential store outlive the settings objects of a test, so calling open()
// again plays the part of the next start of the game.
struct SettingsTest : ::testing::Test {
    test::TempDir docs;
    DebugLog log;
    FileManager files{docs.path(), docs.path(), log};
    MemoryCredentialStore credentials;

    // Capture has to run from the beginning, because saves() and the token checks read the
    // collected log lines.
    void SetUp() override { log.startCapture(); }
    GameSettings open(std::string deviceId = "device-1") {
        return GameSettings(files, credentials, log, deviceId);
    }
    // Reads the disk directly, past GameSettings, so a test sees what was really written. Parsing
    // throws if the file is missing or broken.
    json file() const { return json::parse(docs.read("settings.json")); }
    bool hasFile() const { return std::filesystem::exists(docs / "settings.json"); }
    // Writes are counted by log lines that consist of exactly the file's name; a longer message
    // that mentions it does not count.
    long saves() const { return std::count(log.lines().begin(), log.lines().end(), "settings.json"); }
};

// The record of a fresh start with the identifier "device-1". An expiration of false means none
// and reads as nullopt. The access token and the id have no default entry, so their keys are
// absent.
const json kDefaults = {{"soundOn", false},
                        {"shareBox", true},
                        {"deviceId", "device-1"},
                        {"playerName", ""},
                        {"handPosition", "left"},
                        {"highScoreTabIndex", 1},
                        {"animateMenu", true},
                        {"blink", true},
                        {"rated", false},
                        {"theme", "blue"},
                        {"firstLaunch", true},
                        {"social",
                         {{"accessTokenExpiration", false},
                          {"url", ""},
                          {"fbGames", 0},
                          {"guestLogin", true},
                          {"guestGames", 0},
                          {"loginPrompt", 10}}}};

// A name is bounded on load as the name field bounds it, cut on a whole character.
TEST_F(SettingsTest, APlayerNameFromTheFileIsBoundedAsTheNameFieldBoundsIt) {
    struct Case {
        std::string stored;
        std::string loaded;
    };
    // The bound is 13 bytes, not 13 letters. Seven two-byte characters take 14 bytes; a cut at 13
    // would split the last one, so six of them, 12 bytes, remain. The name of exactly 13 bytes
    // passes unchanged.
    const std::vector<Case> cases{
        {"Ann", "Ann"},
        {"Thirteen char", "Thirteen char"},
        {std::string(1 << 20, 'x'), std::string(13, 'x')},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        ASSERT_TRUE(files.SaveFile("settings.json", json{{"playerName", c.stored}}));
        auto s = open();
        EXPECT_EQ(s.getPlayerName(), c.loaded);
        // Loading does not write, so a setter for something else is used to save the record with
        // the shortened name.
        s.ToggleSound(true);
        EXPECT_EQ(file()["playerName"], c.loaded) << "written back whole";
    }
}

TEST_F(SettingsTest, FreshInstallWritesNothingUntilTheFirstSetterThenEverything) {
    auto s = open();
    // Constructing the settings must not create the file; the defaults exist in memory until
    // something is set.
    EXPECT_FALSE(hasFile());
    EXPECT_FALSE(s.getIsSoundOn());
    EXPECT_TRUE(s.getShareBox());
    EXPECT_EQ(s.getDeviceId(), "device-1");
    EXPECT_EQ(s.getPlayerName(), "");
    EXPECT_EQ(s.getHandPosition(), "left");
    EXPECT_EQ(s.getHighscoreTabIndex(), 1);
    EXPECT_TRUE(s.getAnimateMenu());
    EXPECT_TRUE(s.getBlinkAnimation());
    EXPECT_FALSE(s.getRateClicked());
    EXPECT_EQ(s.getTheme(), "blue");
    EXPECT_TRUE(s.getFirstLaunch());
    EXPECT_EQ(s.getAccessToken(), "");
    EXPECT_EQ(s.getAccessTokenExpiration(), std::nullopt);
    EXPECT_EQ(s.getFacebookID(), std::nullopt);
    EXPECT_EQ(s.getPictureUrl(), "");
    EXPECT_EQ(s.getFBGames(), 0);
    EXPECT_TRUE(s.getGuestLogin());
    EXPECT_EQ(s.getGuestGames(), 0);
    EXPECT_EQ(s.getLoginPrompt(), 10);

    // One setter writes the complete record, not just the key it changed.
    s.ToggleSound(true);
    json expected = kDefaults;
    expected["soundOn"] = true;
    EXPECT_EQ(file(), expected);
}

TEST_F(SettingsTest, EmptyDeviceIdentifierLeavesTheKeyAbsent) {
    auto s = open("");
    // An empty identifier counts as none, so it is not stored as an empty string.
    EXPECT_EQ(s.getDeviceId(), std::nullopt);
    s.setDeviceId("from-server");
    // The stored identifier is used although this start again supplies an empty one.
    EXPECT_EQ(open("").getDeviceId(), "from-server");
    // Setting nullopt removes the key from the file instead of writing a null.
    s.setDeviceId(std::nullopt);
    EXPECT_FALSE(file().contains("deviceId"));
}

TEST_F(SettingsTest, StoredValuesWinAndMissingOnesDefault) {
    // The social section is partly filled on purpose: defaults must be merged inside it key by
    // key, so fbGames stays 4 while loginPrompt becomes 10.
    docs.write("settings.json", R"({"soundOn": false, "social": {"fbGames": 4}})");
    auto s = open();
    EXPECT_FALSE(s.getIsSoundOn());
    EXPECT_EQ(s.getFBGames(), 4);
    EXPECT_EQ(s.getLoginPrompt(), 10);
    EXPECT_TRUE(s.getGuestLogin());
    EXPECT_EQ(s.getAccessTokenExpiration(), std::nullopt);
    EXPECT_FALSE(s.record()["firstLaunch"].is_null());
    EXPECT_EQ(s.record()["social"]["url"], "");
    // Defaults are applied in memory only.
    EXPECT_EQ(file(), json::parse(R"({"soundOn": false, "social": {"fbGames": 4}})"));
    // The tab index 0.0 lies below the first tab and falls back to 1, whereas 0 is a valid number
    // of guest games and is kept.
    docs.write("settings.json", R"({"rated": false, "highScoreTabIndex": 0.0, "social": {"guestGames": 0}})");
    auto t = open();
    EXPECT_FALSE(t.getRateClicked());
    EXPECT_EQ(t.getHighscoreTabIndex(), 1);
    EXPECT_EQ(t.getGuestGames(), 0);
}

TEST_F(SettingsTest, UnknownKeysAreKeptAndWrittenBack) {
    docs.write("settings.json", R"({"futureOption": [1, {"x": "y"}], "social": {"network": "other"}})");
    auto s = open();
    // Changing an unrelated key rewrites the file, which is where unknown keys would get lost at
    // either level.
    s.SetTheme("green");
    const json f = file();
    EXPECT_EQ(f["futureOption"], json::parse(R"([1, {"x": "y"}])"));
    EXPECT_EQ(f["social"]["network"], "other");
    EXPECT_EQ(f["theme"], "green");
}

// Every key with a value of the wrong type (or out of its range) reads and saves as its default.
TEST_F(SettingsTest, WrongTypesCountAsAbsent) {
    struct Case {
        const char* key;
        json bad;
        // True when the key belongs inside the social object and not at the top level.
        bool social;
    };
    // Nothing is converted: 1 is no boolean and "2" is no number. Numbers must also be whole and
    // in range, so 2.5, -1 and 4294967296.0, which is 2 to the 32nd and too large for a 32-bit
    // integer, count as absent. A social section that is itself of the wrong type is replaced as a
    // whole.
    const std::vector<Case> cases{
        {"soundOn", "true", false},
        {"soundOn", 1, false},
        {"shareBox", nullptr, false},
        {"deviceId", 12345, false},
        {"playerName", json::array(), false},
        {"handPosition", "up", false},
        {"handPosition", true, false},
        {"highScoreTabIndex", 0, false},
        {"highScoreTabIndex", 5, false},
        {"highScoreTabIndex", 2.5, false},
        {"highScoreTabIndex", "2", false},
        {"animateMenu", "no", false},
        {"blink", 0, false},
        {"rated", json::object(), false},
        {"theme", 3, false},
        {"firstLaunch", "false", false},
        {"social", "none", false},
        {"social", json::array(), false},
        {"accessTokenExpiration", true, true},
        {"accessTokenExpiration", "123", true},
        {"id", 42, true},
        {"url", false, true},
        {"fbGames", "3", true},
        {"fbGames", -1, true},
        {"fbGames", 1e300, true},
        {"guestLogin", "yes", true},
        {"guestGames", 4294967296.0, true},
        {"loginPrompt", json::array(), true},
    };
    for (const auto& c : cases) {
        json stored = json::object();
        if (c.social) {
            // Indexing a missing key creates the social object, so it holds nothing but the bad
            // value.
            stored["social"][c.key] = c.bad;
        } else {
            stored[c.key] = c.bad;
        }
        docs.write("settings.json", stored.dump());
        auto s = open();
        // Opening alone leaves the bad file as it is, so the save is asked for directly.
        s.Save();
        // The bad value must be gone from the file too. For the id, which has no default, that
        // means the key itself disappears.
        json expected = kDefaults;
        if (c.social) {
            expected["social"] = kDefaults["social"];
        }
        EXPECT_EQ(file(), expected) << c.key << " = " << c.bad.dump();
    }
}

TEST_F(SettingsTest, MalformedFilesGiveDefaults) {
    for (const auto& [label, text] : testing::malformedDocuments()) {
        docs.write("settings.json", text);
        auto s = open();
        EXPECT_EQ(s.record(), kDefaults) << label;
    }
    // Any document that is not an object is no settings record.
    for (const auto& odd : testing::oddValues()) {
        // Objects are skipped because they are acceptable records: their unknown keys would be
        // kept, and the result would differ from the defaults.
        if (odd.front() == '{') continue;
        docs.write("settings.json", odd);
        EXPECT_EQ(open().record(), kDefaults) << odd;
    }
}

TEST_F(SettingsTest, EverySetterSavesAndEveryGetterReadsItBack) {
    auto s = open();
    s.ToggleSound(true);
    s.ToggleShareBox(false);
    s.ToggleHandPosition("right");
    // An unknown position is refused without a write, so "right" stays in place.
    s.ToggleHandPosition("middle");
    s.setFirstLaunch(false);
    // Exactly 13 bytes, as Ü takes two, so the name just fits the bound; its quotes also have to
    // survive the escaping in JSON.
    s.SetPlayerName("Ann \"T\" Ünal");
    s.SetHighScoreTabIndex(3);
    // This index is out of range and is refused like the position above.
    s.SetHighScoreTabIndex(9);
    s.SetAnimateMenu(false);
    s.SetBlinkAnimation(false);
    s.SetTheme("green");
    s.setFBGames(7);
    s.setGuestLogin(false);
    s.setGuestGames(2);
    s.setLoginPrompt(5);
    s.setAccessTokenExpiration(1700000000);
    s.setFacebookID("fb-1");
    s.setPictureUrl("https://example.net/p.png");
    // There are 18 setter calls, and the two refused ones write nothing.
    EXPECT_EQ(saves(), 16);

    // The values are read by a new object, so they come from the file and not from the memory of
    // the first one.
    auto r = open();
    EXPECT_TRUE(r.getIsSoundOn());
    EXPECT_FALSE(r.getShareBox());
    EXPECT_EQ(r.getHandPosition(), "right");
    EXPECT_FALSE(r.getFirstLaunch());
    EXPECT_EQ(r.getPlayerName(), "Ann \"T\" Ünal");
    EXPECT_EQ(r.getHighscoreTabIndex(), 3);
    EXPECT_FALSE(r.getAnimateMenu());
    EXPECT_FALSE(r.getBlinkAnimation());
    EXPECT_EQ(r.getTheme(), "green");
    EXPECT_EQ(r.getFBGames(), 7);
    EXPECT_FALSE(r.getGuestLogin());
    EXPECT_EQ(r.getGuestGames(), 2);
    EXPECT_EQ(r.getLoginPrompt(), 5);
    EXPECT_EQ(r.getAccessTokenExpiration(), 1700000000.0);
    EXPECT_EQ(r.getFacebookID(), "fb-1");
    EXPECT_EQ(r.getPictureUrl(), "https://example.net/p.png");
}

TEST_F(SettingsTest, RateClickedTwiceStaysTrueAndWritesTwice) {
    auto s = open();
    s.SetRateClicked();
    s.SetRateClicked();
    EXPECT_TRUE(s.getRateClicked());
    // The second call changes nothing and still saves; there is no check for an unchanged value.
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(file()["rated"], true);
}

TEST_F(SettingsTest, CountersAddOneLogAndSave) {
    auto s = open();
    s.setGuestGames(4);
    // Drops the lines of the setter above, so that its write is not counted among the two expected
    // below.
    log.clearLines();
    s.incrementGuestGames();
    s.incrementFBGames();
    // The message shows the value before the addition, so 4 is logged while 5 is stored.
    EXPECT_TRUE(log.contains("Setting Guest Games Value: 4 + 1."));
    EXPECT_TRUE(log.contains("Settings Facebook Games Value: 0 + 1."));
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(file()["social"]["guestGames"], 5);
    EXPECT_EQ(file()["social"]["fbGames"], 1);
}

TEST_F(SettingsTest, ExpiryCheckClearsAndTheNextStartRestoresDefaults) {
    auto s = open();
    s.setAccessToken("tok-1");
    s.setAccessTokenExpiration(1600000000);
    s.setFacebookID("fb-1");
    s.setPictureUrl("https://example.net/p.png");
    // From here on the four sign-in values are cleared one after the other by passing nullopt.
    s.setAccessToken(std::nullopt);
    s.setFacebookID(std::nullopt);
    s.setAccessTokenExpiration(std::nullopt);
    s.setPictureUrl(std::nullopt);
    // Within this run a cleared token or picture reads as nullopt. After the next start, below,
    // both read as an empty string, because the defaults are filled in again; callers have to
    // handle both forms.
    EXPECT_EQ(s.getAccessToken(), std::nullopt);
    EXPECT_EQ(s.getPictureUrl(), std::nullopt);
    const json f = file();
    // The keys are removed, not set to null, and that is what lets the next start treat them as
    // missing.
    for (const char* k : {"accessToken", "id", "accessTokenExpiration", "url"})
        EXPECT_FALSE(f["social"].contains(k)) << k;
    auto next = open();
    EXPECT_EQ(next.getAccessToken(), "");
    EXPECT_EQ(next.getFacebookID(), std::nullopt);
    EXPECT_EQ(next.getAccessTokenExpiration(), std::nullopt);
    EXPECT_EQ(next.record()["social"]["accessTokenExpiration"], false);
    EXPECT_EQ(next.getPictureUrl(), "");
}

TEST_F(SettingsTest, AccessTokenLivesInTheCredentialStoreOnly) {
    const std::string token = "EAAB-secret-token-4711";
    auto s = open();
    s.setAccessToken(token);
    // A second setter writes the whole record while the token is set, giving it a chance to slip
    // into the file.
    s.SetPlayerName("Ann");
    EXPECT_EQ(credentials.get(GameSettings::AccessTokenCredential), token);
    const std::string text = docs.read("settings.json");
    EXPECT_EQ(text.find(token), std::string::npos);
    // The closing quote is part of the search, because the key accessTokenExpiration is allowed in
    // the file and would otherwise match.
    EXPECT_EQ(text.find("accessToken\""), std::string::npos);
    EXPECT_FALSE(s.record()["social"].contains("accessToken"));
    EXPECT_EQ(open().getAccessToken(), token);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    // An empty token erases the stored credential instead of storing an empty one.
    s.setAccessToken("");
    EXPECT_EQ(credentials.get(GameSettings::AccessTokenCredential), std::nullopt);
}

TEST_F(SettingsTest, TokenLeftInTheFileMovesToTheCredentialStoreAtOnce) {
    docs.write("settings.json",
               R"({"soundOn": true, "social": {"accessToken": "old-token-99", "fbGames": 2}})");
    // Opening writes nothing on a fresh install, but here it must: the token goes into the store
    // and the file is rewritten without it, before a setter is called.
    auto s = open();
    EXPECT_EQ(s.getAccessToken(), "old-token-99");
    EXPECT_EQ(credentials.get(GameSettings::AccessTokenCredential), "old-token-99");
    const std::string text = docs.read("settings.json");
    EXPECT_EQ(text.find("old-token-99"), std::string::npos);
    EXPECT_EQ(file()["soundOn"], true);
    EXPECT_EQ(file()["social"]["fbGames"], 2);
    // The file no longer has the token, so this second start can get it only from the credential
    // store.
    EXPECT_EQ(open().getAccessToken(), "old-token-99");
}

// A credential store that refuses: the token still serves this run and still stays out of the file.
class RefusingStore final : public CredentialStore {
  public:
    std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
    // Returning false reports that the token was not stored, the case the settings have to cope
    // with.
    bool set(std::string_view, std::string_view) override { return false; }
    bool erase(std::string_view) override { return true; }
};

TEST_F(SettingsTest, WithoutAWorkingStoreTheTokenIsKeptInMemoryOnly) {
    RefusingStore refusing;
    // Built directly, because open() always passes the fixture's working store.
    GameSettings s(files, refusing, log, "d");
    s.setAccessToken("mem-only-token");
    EXPECT_EQ(s.getAccessToken(), "mem-only-token");
    EXPECT_EQ(docs.read("settings.json").find("mem-only-token"), std::string::npos);
    // A new start finds the token neither in the store nor in the file, so it is back to the empty
    // default and the player's sign-in lasts for one run.
    EXPECT_EQ(GameSettings(files, refusing, log, "d").getAccessToken(), "");
}

}  // namespace
}  // namespace spectra
