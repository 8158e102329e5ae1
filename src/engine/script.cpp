// The line-based script runner of the headless game.
#include "engine/script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <vector>

namespace spectra::engine {

namespace {

// Reads a script line by line, cuts comments, splits the rest into words and drives the harness
// with each command before looking at the next line. Arguments are checked before the harness is
// called, so a malformed line has no effect of its own, though earlier lines have already run. The
// first error ends the run and carries its line number; no value means that no error occurred,
// which includes a run stopped by a quit request.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A stream in the classic locale rather than std::from_chars: the browser build's C++ library has no
// floating-point from_chars.
std::optional<double> number(const std::string& text) {
    // The stream would accept a leading plus sign, so it is refused here.
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    // The whole word must be used up and the value finite: "12px" stops at "p" and is refused,
    // while "-3.5" and "1e3" pass.
    if (!(in >> value) || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ScriptError> runScript(Harness& harness, std::string_view script, const std::string& shotDir) {
    int lineNumber = 0;
    std::size_t pos = 0;
    // The position may equal the size, so an empty script still makes one pass and substr() stays
    // in range. For "wait 5\nkey A" the first line ends at 6 and the next starts at 7; the second
    // finds no newline and ends at 12, the size.
    while (pos <= script.size()) {
        // A run told to end (a signal) stops where it is, as a closed window would.
        harness.app().pollQuit();
        if (harness.app().quitRequested()) break;
        const std::size_t end = std::min(script.find('\n', pos), script.size());
        std::string_view line = script.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match the file.
        ++lineNumber;
        // A "#" cuts the line wherever it stands, even inside a word, so a shot file name cannot
        // contain one.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) {
            if (end == script.size()) break;
            continue;
        }
        auto error = [lineNumber](std::string message) {
            return ScriptError{lineNumber, std::move(message)};
        };
        // Numbers for the arguments after the command; absent (with the error set) when one is wrong.
        auto numbers = [&](std::size_t count, const char* usage) -> std::optional<std::vector<double>> {
            // The command itself is one of the words, so "drag 0 0 50 0 200" has six for a count
            // of five. Extra arguments are refused like absent ones.
            if (w.size() != count + 1) return std::nullopt;
            std::vector<double> out;
            for (std::size_t i = 1; i < w.size(); ++i) {
                const auto n = number(w[i]);
                if (!n) return std::nullopt;
                out.push_back(*n);
            }
            (void)usage;
            return out;
        };
        const std::string& command = w[0];
        if (command == "tap") {
            const auto n = numbers(2, "");
            if (!n) return error("expected \"tap X Y\" with two numbers");
            harness.tap(static_cast<float>((*n)[0]), static_cast<float>((*n)[1]));
        } else if (command == "drag") {
            const auto n = numbers(5, "");
            // The element is read only when all five numbers parsed; the order of the two tests
            // matters.
            if (!n || (*n)[4] < 0)
                return error("expected \"drag X1 Y1 X2 Y2 MS\" with five numbers, MS not negative");
            harness.drag(static_cast<float>((*n)[0]), static_cast<float>((*n)[1]),
                         static_cast<float>((*n)[2]), static_cast<float>((*n)[3]), (*n)[4]);
        } else if (command == "wait") {
            const auto n = numbers(1, "");
            if (!n || (*n)[0] < 0) return error("expected \"wait MS\" with a number not negative");
            harness.advance((*n)[0]);
        } else if (command == "key") {
            if (w.size() != 2) return error("expected \"key NAME\"");
            harness.key(w[1]);
            // Runs a frame so that the key is handled before the next command.
            harness.frame();
        } else if (command == "shot") {
            if (w.size() != 2) return error("expected \"shot FILE\" (a file name without spaces)");
            std::filesystem::path file(w[1]);
            // An absolute file name ignores shotDir.
            if (file.is_relative() && !shotDir.empty()) file = std::filesystem::path(shotDir) / file;
            std::string why;
            if (!harness.screenshot(file.string(), &why)) return error(why);
        } else {
            return error("unknown command \"" + command + "\" (tap, drag, key, wait, shot)");
        }
        if (end == script.size()) break;
    }
    return std::nullopt;
}

std::optional<ScriptError> runScriptFile(Harness& harness, const std::string& path,
                                         const std::string& shotDir) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ScriptError{0, "cannot read script " + path};
    std::ostringstream text;
    // The file is read in binary, so Windows line ends keep their carriage return; words() drops
    // it as white space.
    text << in.rdbuf();
    return runScript(harness, text.str(), shotDir);
}

}  // namespace spectra::engine
