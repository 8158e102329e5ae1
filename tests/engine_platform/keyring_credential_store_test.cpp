// Credential storage in a private keyring session (run by with_private_keyring.sh), and its fallback to
// memory when no keyring answers.
#include "engine/platform/keyring_credential_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace spectra::engine {
namespace {

namespace fs = std::filesystem;

// Exercises the credential stores in two kinds of run, told apart by whether
// SPECTRA_KEYRING_SESSION is set. Without it, the bus address is replaced by a dead one before the
// tests start, the in-memory fallback is tested and the keyring fixture skips. With it, the
// fallback test skips and the fixture connects to the session's keyring. Both sides store a random
// token and then search files and log lines for it, so a leak shows up as a match.
bool inKeyringSession() {
    return std::getenv("SPECTRA_KEYRING_SESSION") != nullptr;
}

// Outside the private session the test must never reach the player's own keyring, so it points the
// session bus at nothing before any D-Bus use.
const bool isolated = [] {
    // The last argument, 1, overwrites an address inherited from the desktop; with 0 the real bus
    // would stay in use.
    if (!inKeyringSession()) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/spectra-bus", 1);
    return true;
}();

// Gives tok- and 32 hex digits, fresh at each call, so a match in a file search can't be left over
// from an earlier run.
std::string randomToken() {
    std::random_device device;
    std::string token = "tok-";
    for (int i = 0; i < 32; ++i) token += "0123456789abcdef"[device() % 16];
    return token;
}

// Every file under root whose bytes contain needle.
std::vector<fs::path> filesContaining(const fs::path& root, const std::string& needle) {
    std::vector<fs::path> hits;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. Reading the file whole means a needle can't be missed by being
        // split between two chunks.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos) hits.push_back(it->path());
    }
    return hits;
}

TEST(CredentialStoreWithoutKeyring, KeepsSecretsInMemoryAndSaysSoOnce) {
    if (inKeyringSession()) GTEST_SKIP() << "a keyring answers in this run";
    ASSERT_TRUE(isolated);
    const spectra::test::TempDir folder;
    const fs::path& home = folder.path();
    // Anything a store wrote under the home folder would land here, where the file search below
    // looks.
    setenv("HOME", home.c_str(), 1);

    DebugLog log;
    log.startCapture();
    std::unique_ptr<CredentialStore> store = openCredentialStore(log);
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("No keyring answers: secrets are kept in memory for this run only"));

    const std::string token = randomToken();
    EXPECT_TRUE(store->set("accessToken", token));
    EXPECT_EQ(store->get("accessToken"), token);
    EXPECT_TRUE(store->erase("accessToken"));
    EXPECT_EQ(store->get("accessToken"), std::nullopt);
    EXPECT_TRUE(store->erase("accessToken"));

    // Stored again after the erase, so the empty answer from a second store shows that memory
    // isn't shared between stores.
    EXPECT_TRUE(store->set("accessToken", token));
    EXPECT_EQ(openCredentialStore(log)->get("accessToken"), std::nullopt);  // gone with the run

    // Opened on first use: nothing is asked of the session bus before then.
    DebugLog later;
    later.startCapture();
    auto deferred = openCredentialStoreOnFirstUse(later);
    EXPECT_TRUE(later.lines().empty());
    EXPECT_TRUE(deferred->set("accessToken", token));
    EXPECT_TRUE(later.contains("No keyring answers: secrets are kept in memory for this run only"));
    EXPECT_EQ(deferred->get("accessToken"), token);
    EXPECT_TRUE(filesContaining(home, token).empty());
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos);
}

class KeyringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!inKeyringSession()) GTEST_SKIP() << "run under with_private_keyring.sh for a keyring";
        if (const char* missing = std::getenv("SPECTRA_KEYRING_MISSING")) GTEST_SKIP() << missing;
        log_.startCapture();
        store_ = KeyringCredentialStore::connect(log_);
        // A fatal failure or a skip in SetUp keeps the test body from running, so the tests use
        // store_ without a null check.
        ASSERT_NE(store_, nullptr) << "the private keyring did not answer";
    }

    DebugLog log_;
    std::unique_ptr<KeyringCredentialStore> store_;
};

TEST_F(KeyringTest, SecretsOutliveTheConnectionAndStaySeparate) {
    const std::string token = randomToken();
    ASSERT_TRUE(store_->set("accessToken", token));
    ASSERT_TRUE(store_->set("refreshToken", "other"));
    EXPECT_EQ(store_->get("accessToken"), token);

    auto reconnected = KeyringCredentialStore::connect(log_);
    ASSERT_NE(reconnected, nullptr);
    EXPECT_EQ(reconnected->get("accessToken"), token);
    EXPECT_EQ(reconnected->get("refreshToken"), "other");
    EXPECT_EQ(reconnected->get("neverStored"), std::nullopt);

    ASSERT_TRUE(reconnected->set("accessToken", "replaced"));
    // The older connection has to see a value written through the newer one, so a store can't
    // answer from a stale copy of its own.
    EXPECT_EQ(store_->get("accessToken"), "replaced");
    EXPECT_TRUE(store_->erase("accessToken"));
    EXPECT_EQ(reconnected->get("accessToken"), std::nullopt);
    EXPECT_EQ(reconnected->get("refreshToken"), "other");
    EXPECT_TRUE(store_->erase("accessToken"));  // absent already: not a failure
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(KeyringTest, StoredTokenNeverAppearsInAnyFile) {
    // This variable and XDG_DATA_HOME must be set in a keyring run, since a path can't be built
    // from a null pointer.
    const fs::path root = std::getenv("SPECTRA_KEYRING_ROOT");
    const fs::path documents = root / "documents";
    fs::create_directories(documents);
    const fs::path keyrings = fs::path(std::getenv("XDG_DATA_HOME")) / "keyrings";

    const fs::path keyringFile = keyrings / "login.keyring";
    ASSERT_TRUE(fs::exists(keyringFile));
    // Measured before the token is stored: without the growth check, an empty search result could
    // just mean that nothing had been written yet.
    const auto sizeBefore = fs::file_size(keyringFile);

    const std::string token = randomToken();
    ASSERT_TRUE(store_->set("accessToken", token));
    ASSERT_EQ(store_->get("accessToken"), token);

    // The keyring did write it to disk, but only sealed; nothing under the whole run's folders,
    // documents included, holds it in the clear.
    EXPECT_GT(fs::file_size(keyringFile), sizeBefore);
    EXPECT_TRUE(filesContaining(root, token).empty());
    for (const auto& line : log_.lines()) EXPECT_EQ(line.find(token), std::string::npos);
    store_->erase("accessToken");
}

}  // namespace
}  // namespace spectra::engine
