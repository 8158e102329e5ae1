// Device facts: on the desktop a named profile stands for a phone or tablet, so that every rule that
// depends on the device can be seen on one machine. Also the clock of the calendar and a device id.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spectra::engine {

struct DeviceFacts {
    std::string profile;  // "desktop", "iphone", "iphone5", "ipad", "android", "android-tall", ...
    std::string model;    // "iPhone", "iPad", ...
    // "Android", "Kindle Fire", "Nook", "iOS", "iPad", or "Linux" on the desktop
    std::string platform;
    bool isSimulator = false;  // every profile but "desktop" runs as the development simulator
    int screenWidth = 0;       // pixels
    int screenHeight = 0;
    std::string appVersion;

    bool isAndroidFamily() const {
        return platform == "Android" || platform == "Kindle Fire" || platform == "Nook";
    }
    bool isApple() const { return platform == "iOS" || platform == "iPad"; }
    bool isBrowser() const { return platform == "Web"; }
};

// The desktop profile takes the given window size as its screen. Absent for an unknown name.
std::optional<DeviceFacts> deviceProfile(std::string_view name, int desktopWidth = 480,
                                         int desktopHeight = 854);
const std::vector<std::string>& deviceProfileNames();

// A random identifier made on first use and kept in a file of dataDir: stable per install, never a
// hardware serial. Empty when it cannot be stored (an id that changed every launch would be worse).
std::string deviceIdentifier(const std::string& dataDir);

// Seconds since the Unix epoch, with fractions.
double epochSeconds();

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 0 Sunday
};
LocalDate localDate(double epochSecondsValue);

}  // namespace spectra::engine
