// Where the game's programs look for its assets when no folder is named: one order for the game,
// the rules tool and the service, so an installed program never reads a checkout that happens to
// be on the same machine.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace spectra {

// True for a program that runs inside the build tree it was built in. Only such a run may fall back
// on the source tree: its path is compiled in, and on another machine it may be anyone's to make.
bool runsFromBuildTree(const std::filesystem::path& programDir);

// Beside the program (a build tree or an unpacked copy), under its install prefix
// (bin/../share/spectra-tiles/assets), and last, for a build-tree run only, the source tree.
std::vector<std::filesystem::path> defaultResourceCandidates(const std::filesystem::path& programDir);

// The first candidate holding `file` (a path inside the asset folder); absent when none does.
std::optional<std::filesystem::path> firstHolding(const std::vector<std::filesystem::path>& candidates,
                                                  const std::filesystem::path& file);

}  // namespace spectra
