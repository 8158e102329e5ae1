// The asset folder's places, in the order every program of ours tries them.
#include "core/resource_locations.h"

namespace spectra {

namespace fs = std::filesystem;

// Builds the ordered list of asset folders and picks the first that holds a given file. The source
// tree joins the list only when the program lies inside the compiled-in build tree; an empty path
// or a filesystem error counts as outside.
bool runsFromBuildTree(const fs::path& programDir) {
    if (programDir.empty()) return false;
    std::error_code ec;
    const fs::path program = fs::weakly_canonical(programDir, ec);
    if (ec) return false;
    const fs::path tree = fs::weakly_canonical(SPECTRA_BUILD_TREE, ec);
    if (ec) return false;
    const fs::path inside = program.lexically_relative(tree);
    // From /b, the program folder /b/bin is "bin" and counts as inside, while /opt is "../opt" and
    // does not. An empty result means no relative path exists.
    return !inside.empty() && *inside.begin() != "..";
}

std::vector<fs::path> defaultResourceCandidates(const fs::path& programDir) {
    std::vector<fs::path> candidates;
    if (!programDir.empty()) {
        candidates.push_back((programDir / "assets").lexically_normal());
        candidates.push_back((programDir / ".." / "share" / "spectra-tiles" / "assets").lexically_normal());
    }
    if (runsFromBuildTree(programDir)) candidates.emplace_back(SPECTRA_SOURCE_ASSETS);
    return candidates;
}

std::optional<fs::path> firstHolding(const std::vector<fs::path>& candidates, const fs::path& file) {
    for (const fs::path& dir : candidates) {
        std::error_code ec;
        // With an error code instead of exceptions, a folder that can't be read is passed over and
        // the search goes on.
        if (fs::is_regular_file(dir / file, ec)) return dir;
    }
    return std::nullopt;
}

}  // namespace spectra
