// Any bytes as "settings.json": the settings load with every key of its type, and the access token
// never stays in the record.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "core/credential_store.h"
#include "core/debug_log.h"
#include "core/file_manager.h"
#include "core/game_settings.h"

namespace {

// A scratch folder for the run, removed when the fuzzer exits.
struct ScratchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("spectra-fuzz-settings-" + std::to_string(::getpid()));
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& folder() {
    static const ScratchFolder scratch;
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(folder() / "settings.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    spectra::DebugLog log;
    spectra::FileManager files(folder(), folder(), log);
    spectra::MemoryCredentialStore credentials;
    spectra::GameSettings settings(files, credentials, log, "fuzz-device");
    const auto& r = settings.record();
    if (!r.is_object() || !r["social"].is_object() || r["social"].contains("accessToken")) std::abort();
    const std::string hand = settings.getHandPosition();
    if (hand != "left" && hand != "right") std::abort();
    const int tab = settings.getHighscoreTabIndex();
    if (tab < 1 || tab > 4) std::abort();
    // A name is bounded as the name field bounds it, whatever the file held.
    if (settings.getPlayerName().size() > 13) std::abort();
    if (!r["soundOn"].is_boolean() || !r["theme"].is_string() || !r["firstLaunch"].is_boolean()) std::abort();
    if (settings.getFBGames() < 0 || settings.getGuestGames() < 0 || settings.getLoginPrompt() < 0)
        std::abort();
    (void)settings.getAccessTokenExpiration();
    (void)settings.getDeviceId();
    (void)settings.getAccessToken();
    return 0;
}
