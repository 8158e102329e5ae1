// Containment first: no "..", no NUL, and the real path must still lie inside the folder.
#include "server/static_folder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <utility>

namespace spectra::server {

namespace fs = std::filesystem;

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
    if (relative.find('\0') != std::string_view::npos || relative.find('\\') != std::string_view::npos)
        return std::nullopt;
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
    if (end != root_->end()) return std::nullopt;
    return real;
}

}  // namespace spectra::server

namespace spectra::server {

namespace {

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

struct ByteRange {
    std::size_t first = 0, last = 0;  // inclusive
};

// "bytes=a-b", "bytes=a-" or "bytes=-n"; absent for anything else (then the whole file is sent).
// `satisfiable` is false for a single range that lies past the end.
std::optional<ByteRange> singleRange(std::string_view header, std::size_t size, bool& satisfiable) {
    satisfiable = true;
    constexpr std::string_view unit = "bytes=";
    if (header.rfind(unit, 0) != 0) return std::nullopt;
    header.remove_prefix(unit.size());
    if (header.find(',') != std::string_view::npos) return std::nullopt;
    const std::size_t dash = header.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view text, std::size_t& out) {
        if (text.empty() || text.size() > 18) return false;
        out = 0;
        for (const char c : text) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<std::size_t>(c - '0');
        }
        return true;
    };
    ByteRange r;
    const std::string_view a = header.substr(0, dash), b = header.substr(dash + 1);
    if (a.empty()) {
        std::size_t suffix = 0;
        if (!number(b, suffix)) return std::nullopt;
        if (suffix == 0 || size == 0) {
            satisfiable = false;
            return ByteRange{};
        }
        r.first = size - std::min(suffix, size);
        r.last = size - 1;
        return r;
    }
    if (!number(a, r.first)) return std::nullopt;
    if (b.empty()) {
        r.last = size == 0 ? 0 : size - 1;
    } else if (!number(b, r.last) || r.last < r.first) {
        return std::nullopt;
    }
    if (r.first >= size) {
        satisfiable = false;
        return ByteRange{};
    }
    r.last = std::min(r.last, size - 1);
    return r;
}

}  // namespace

HttpResponse StaticFolder::serve(std::string_view relative, const HttpRequest& request) const {
    HttpResponse res;
    const auto file = resolve(relative);
    const auto bytes = file ? readWholeFile(*file) : std::nullopt;
    if (!bytes) {
        res.status = 404;
        res.contentType = "application/json";
        res.body = R"({"Error":"no such file"})";
        return res;
    }
    res.contentType = std::string(mimeTypeFor(*file));
    res.set("Cache-Control", "no-cache");
    res.set("Vary", "Accept-Encoding");
    res.set("Accept-Ranges", "bytes");
    if (const auto range = request.header("range")) {
        bool satisfiable = true;
        if (const auto r = singleRange(*range, bytes->size(), satisfiable)) {
            if (!satisfiable) {
                res.status = 416;
                res.set("Content-Range", "bytes */" + std::to_string(bytes->size()));
                res.contentType = "application/json";
                res.body = R"({"Error":"the range lies past the end of the file"})";
                return res;
            }
            res.status = 206;
            res.set("Content-Range", "bytes " + std::to_string(r->first) + "-" + std::to_string(r->last) + "/" +
                                         std::to_string(bytes->size()));
            res.body = bytes->substr(r->first, r->last - r->first + 1);
            res.sendAsIs = true;
            res.headers.erase(std::remove_if(res.headers.begin(), res.headers.end(),
                                             [](const auto& h) { return h.first == "Vary"; }),
                              res.headers.end());
            return res;
        }
    }
    // The large binaries come compressed beforehand when the build left a .gz beside them.
    const auto accept = request.header("accept-encoding");
    if (!isCompressible(res.contentType) && accept && accept->find("gzip") != std::string_view::npos) {
        const auto packed = resolve(std::string(relative) + ".gz");
        if (const auto gz = packed ? readWholeFile(*packed) : std::nullopt) {
            res.set("Content-Encoding", "gzip");
            res.body = *gz;
            res.sendAsIs = true;
            return res;
        }
    }
    res.body = std::move(*bytes);
    return res;
}

}  // namespace spectra::server
