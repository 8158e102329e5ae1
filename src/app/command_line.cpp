// Reading the command line.
#include "app/command_line.h"

#include <algorithm>

#include "core/challenge_code.h"
#include "engine/device.h"

namespace spectra::app {
namespace {

// An exact, case-sensitive match against the engine's own profile names, so a profile added there
// is accepted here without a change.
bool knownDevice(const std::string& name) {
    const auto& names = engine::deviceProfileNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string deviceList() {
    std::string list;
    for (const auto& name : engine::deviceProfileNames()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The device names for --help, folded under the option's text so that no line passes 80 columns.
std::string foldedDeviceList() {
    const std::string indent(22, ' ');
    std::string text = indent;
    // Offset in text where the current output line begins; text.size() - lineStart is therefore
    // that line's width, indent included.
    std::size_t lineStart = 0;
    const auto& names = engine::deviceProfileNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The comma is part of the word, so it is counted in the width and can't be pushed onto
        // the next line by itself.
        const std::string word = names[i] + (i + 1 < names.size() ? "," : "");
        // A line wider than its indent already holds a name. The first name on a line skips this
        // block, so it gets no leading space and, even if too long, never leaves a blank line
        // before it.
        if (text.size() - lineStart > indent.size()) {
            if (text.size() - lineStart + 1 + word.size() > 80) {
                text += "\n";
                // Taken after the newline but before the indent, so the indent counts towards the
                // 80 columns.
                lineStart = text.size();
                text += indent;
            } else {
                text += ' ';
            }
        }
        text += word;
    }
    return text + "\n";
}

}  // namespace

// Stops at the first argument it can't accept, and --help doesn't end the reading: "--help
// --bogus" is still an error. When an option is repeated, the last value stands.
std::variant<CommandLine, CommandLineError> parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Options with a value take it from the next argument or after "=".
        std::string name = argument;
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so "--data-dir=/a=b" gives the value "/a=b". Arguments
        // without the leading "--" stay whole.
        if (const auto equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        // Taking the next argument advances the loop's own i, so that argument isn't read again as
        // an option. Call this at most once per option. The next argument is taken whatever it
        // looks like, even with leading dashes.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            return std::nullopt;
        };
        auto flag = [&](bool& target) -> std::optional<CommandLineError> {
            if (inlineValue) return CommandLineError{name + " takes no value"};
            target = true;
            return std::nullopt;
        };

        // Points at the field to fill when the name is one of the plain text options; null sends
        // the argument on to the checks below.
        std::optional<std::string>* text = nullptr;
        if (name == "--data-dir")
            text = &line.dataDir;
        else if (name == "--resources")
            text = &line.resources;
        else if (name == "--script")
            text = &line.script;
        else if (name == "--service-url")
            text = &line.serviceUrl;
        if (text) {
            *text = value();
            if (!*text) return CommandLineError{name + " needs a value"};
            // An empty service URL is kept as a set value, distinct from an absent one, because it
            // means "send nothing".
            if (name != "--service-url" && (*text)->empty()) return CommandLineError{name + " needs a value"};
            continue;
        }
        if (name == "--deal") {
            const auto code = value();
            if (!code) return CommandLineError{"--deal needs a challenge code"};
            // Decoded only to check it: the line keeps the code's text, not the seed.
            if (const DecodedChallenge decoded = decodeChallengeCode(*code); !decoded.seed)
                return CommandLineError{"--deal: " + decoded.problem};
            line.deal = *code;
            continue;
        }
        if (name == "--device") {
            const auto device = value();
            if (!device) return CommandLineError{"--device needs a value (" + deviceList() + ")"};
            if (!knownDevice(*device))
                return CommandLineError{"unknown device '" + *device + "' (" + deviceList() + ")"};
            line.device = *device;
            continue;
        }
        std::optional<CommandLineError> error;
        if (name == "--headless")
            error = flag(line.headless);
        else if (name == "--gallery")
            error = flag(line.gallery);
        else if (name == "--version")
            error = flag(line.version);
        else if (name == "--help" || name == "-h")
            error = flag(line.help);
        else
            return CommandLineError{"unknown option '" + argument + "' (see --help)"};
        if (error) return *error;
    }
    // A script is played through the headless harness.
    if (line.script) line.headless = true;
    // Checked after the script has switched headless on, so --gallery with --script is refused
    // too.
    if (line.gallery && line.headless)
        return CommandLineError{"--gallery needs a window; it cannot run headless"};
    return line;
}

// The device list brings its own indent and final newline, so the text around it adds neither.
std::string usageText() {
    return "Usage: spectra-tiles [options]\n"
           "  --data-dir DIR      where settings, saved game and scores are kept\n"
           "                      (also $SPECTRA_DATA_DIR; default: the user's data folder)\n"
           "  --resources DIR     the game's assets (also $SPECTRA_RESOURCE_DIR;\n"
           "                      default: assets beside the program or its install)\n"
           "  --device NAME       the device to stand for, one of\n" +
           foldedDeviceList() +
           "  --headless          run without a window, on a virtual clock\n"
           "  --script FILE       play a script of taps, drags, keys, waits and shots\n"
           "                      (headless)\n"
           "  --service-url URL   the leaderboard site (empty: send nothing)\n"
           "  --deal CODE         play the deal of a challenge code\n"
           "  --gallery           show the engine's gallery of display objects\n"
           "  --version           print the version\n"
           "  --help              print this text\n";
}

std::optional<std::filesystem::path> chooseDataDir(
    const std::optional<std::string>& option, const char* environment,
    const std::function<std::optional<std::filesystem::path>()>& platformDefault) {
    if (option) return std::filesystem::path(*option);
    // A variable that is set but empty counts as not given.
    if (environment && *environment) return std::filesystem::path(environment);
    return platformDefault();
}

bool isResourceDir(const std::filesystem::path& dir) {
    // With an error code passed in, a missing or unreadable folder answers false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(dir / "graphics/theme/themeList.json", error);
}

std::optional<std::filesystem::path> chooseResourceDir(const std::optional<std::string>& option,
                                                       const char* environment,
                                                       const std::vector<std::filesystem::path>& candidates) {
    if (option) return std::filesystem::path(*option);
    if (environment && *environment) return std::filesystem::path(environment);
    // The order of the candidates is their priority.
    for (const auto& candidate : candidates) {
        if (isResourceDir(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace spectra::app
