// Scripted runs through the harness: one command per line,
//   tap X Y | drag X1 Y1 X2 Y2 MS | key NAME | wait MS | shot FILE
// in content units and milliseconds of the virtual clock; "#" starts a comment. A tap lasts two frames
// (down, a frame, up, a frame) and a key one frame, so what they start has begun when the next line runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/harness.h"

namespace spectra::engine {

struct ScriptError {
    int line = 0;  // from 1
    std::string message;
    std::string describe() const { return "line " + std::to_string(line) + ": " + message; }
};

// Runs every line in order; stops at the first bad or failing line. Relative shot files are written
// under shotDir when it is given.
std::optional<ScriptError> runScript(Harness& harness, std::string_view script,
                                     const std::string& shotDir = {});
std::optional<ScriptError> runScriptFile(Harness& harness, const std::string& path,
                                         const std::string& shotDir = {});

}  // namespace spectra::engine
