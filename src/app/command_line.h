// The game's command line and where its two stores are found.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace spectra::app {

inline constexpr const char* DATA_DIR_ENVIRONMENT = "SPECTRA_DATA_DIR";
inline constexpr const char* RESOURCE_DIR_ENVIRONMENT = "SPECTRA_RESOURCE_DIR";

struct CommandLine {
    std::optional<std::string> dataDir;
    std::optional<std::string> resources;
    std::string device = "desktop";
    bool headless = false;
    std::optional<std::string> script;
    std::optional<std::string> serviceUrl;
    std::optional<std::string> deal;  // a challenge code, checked: the menu offers its deal
    bool gallery = false;
    bool version = false;
    bool help = false;
};

struct CommandLineError {
    std::string message;  // one line, without the program's name
};

// The arguments after the program's name.
std::variant<CommandLine, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

// The first that is given: the option, the environment value, the platform's own folder. The
// platform is asked only when neither is given (asking makes its folder); absent when it has none.
std::optional<std::filesystem::path> chooseDataDir(
    const std::optional<std::string>& option, const char* environment,
    const std::function<std::optional<std::filesystem::path>()>& platformDefault);

// A folder holding the game's assets (it has the theme list).
bool isResourceDir(const std::filesystem::path& dir);

// The option or the environment value when given (used even when it holds no assets, so that a
// wrong folder is reported rather than passed over); else the first of the candidates that holds
// the assets; absent when none does.
std::optional<std::filesystem::path> chooseResourceDir(const std::optional<std::string>& option,
                                                       const char* environment,
                                                       const std::vector<std::filesystem::path>& candidates);

}  // namespace spectra::app
