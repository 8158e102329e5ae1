// Device profiles, the install's device identifier, and calendar time.
#include "engine/device.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <sstream>

#include "core/file_access.h"

namespace spectra::engine {

namespace {

struct Profile {
    const char* name;
    const char* model;
    const char* platform;
    // A width and height of 0 mean that the profile has no screen of its own: deviceProfile then
    // takes the size the caller passed in.
    int width;
    int height;
};

// Screen sizes of the devices the game was laid out for.
constexpr Profile PROFILES[] = {
    {"desktop", "Linux PC", "Linux", 0, 0},
    // The browser build: the screen is the page's canvas, given like the desktop's window.
    {"browser", "Web Browser", "Web", 0, 0},
    {"iphone", "iPhone", "iOS", 640, 960},
    {"iphone5", "iPhone", "iOS", 640, 1136},
    {"ipad", "iPad", "iPad", 768, 1024},
    {"android", "Android Phone", "Android", 480, 800},
    {"android-tall", "Android Phone", "Android", 1080, 1920},
    {"kindle-fire", "Kindle Fire", "Kindle Fire", 600, 1024},
    {"nook", "Nook", "Nook", 600, 1024},
};

// Accepts just the shape deviceIdentifier writes, 32 hex digits. The cast is needed because
// isxdigit is undefined for a negative char.
bool isValidId(const std::string& id) {
    if (id.size() != 32) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<DeviceFacts> deviceProfile(std::string_view name, int desktopWidth, int desktopHeight) {
    for (const Profile& p : PROFILES) {
        if (name != p.name) continue;
        DeviceFacts f;
        f.profile = p.name;
        f.model = p.model;
        f.platform = p.platform;
        f.isSimulator = p.width > 0;  // a phone or tablet shown on this machine
        f.screenWidth = p.width > 0 ? p.width : desktopWidth;
        f.screenHeight = p.height > 0 ? p.height : desktopHeight;
        f.appVersion = SPECTRA_VERSION;
        return f;
    }
    return std::nullopt;
}

const std::vector<std::string>& deviceProfileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Profile& p : PROFILES) out.emplace_back(p.name);
        return out;
    }();
    return names;
}

std::string deviceIdentifier(const std::string& dataDir) {
    namespace fs = std::filesystem;
    // Without this check the path would be a bare "device_id" in the working directory.
    if (dataDir.empty()) return {};
    const fs::path file = fs::path(dataDir) / "device_id";
    if (auto text = readRegularFile(file, 4096)) {
        // The newline added on writing is cut off here; with no newline, find gives npos and the
        // whole text is taken. A text that fails isValidId falls through, and a new id replaces
        // the file.
        const std::string id = text->substr(0, text->find('\n'));
        if (isValidId(id)) return id;
    }
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    std::ostringstream hex;
    hex << std::hex;
    // Each pass keeps four bits and so prints exactly one hex digit, which gives the 32 that
    // isValidId asks for.
    for (int i = 0; i < 32; ++i) hex << (gen() & 0xF);
    const std::string id = hex.str();
    // Replaced whole, so a torn file never stands for an id.
    if (!replaceFileAtomically(file, id + '\n')) return {};
    return id;
}

double epochSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDate localDate(double epochSecondsValue) {
    // The cast drops the fraction of a second.
    const auto t = static_cast<std::time_t>(epochSecondsValue);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes year
    // 2024, month 1. Its weekday already has 0 for Sunday.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

}  // namespace spectra::engine
