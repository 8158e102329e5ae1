// Containment first: no "..", no NUL, and the real path must still lie inside the folder.
#include "server/static_folder.h"

#include <algorithm>
#include <array>
#include <utility>

namespace spectra::server {

namespace fs = std::filesystem;

// Maps request paths to real files below one folder, and file names to content types. The
// constructor keeps the folder in canonical form with links resolved, or leaves root_ empty when
// it is no existing directory, and resolve then finds nothing. resolve depends on that form, since
// it compares the file's canonical path with root_ part by part.
std::string_view mimeTypeFor(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> types{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".ttf", "font/ttf"},
    }};
    const std::string ext = file.extension().string();
    for (const auto& [suffix, type] : types) {
        // The comparison is exact, so ".PNG" gets the fallback type.
        if (ext == suffix) return type;
    }
    return "application/octet-stream";
}

StaticFolder::StaticFolder(fs::path root) {
    std::error_code ec;
    const fs::path real = fs::canonical(root, ec);
    if (!ec && fs::is_directory(real, ec)) root_ = real;
}

std::optional<fs::path> StaticFolder::resolve(std::string_view relative) const {
    if (!root_) return std::nullopt;
    // A backslash separates folders on Windows, so it could hide a ".." from the slash-based view
    // of the path.
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos)
        return std::nullopt;
    // Leading slashes must go: joining root_ with an absolute path would discard root_.
    std::string rest(relative);
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    if (rest.empty() || rest.back() == '/') rest += "index.html";
    const fs::path wanted(rest);
    for (const fs::path& part : wanted) {
        if (part == ".." || part == ".") return std::nullopt;
    }
    std::error_code ec;
    const fs::path real = fs::canonical(*root_ / wanted, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // A link inside the folder that points out of it does not count as inside.
    const auto [end, _] = std::mismatch(root_->begin(), root_->end(), real.begin(), real.end());
    // Whole parts are compared: with the root /srv/web, the file /srv/web2/a stops at "web2",
    // where a plain text prefix would match.
    if (end != root_->end()) return std::nullopt;
    return real;
}

}  // namespace spectra::server
