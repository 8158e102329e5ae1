// Containment first: no "..", no NUL, and the real path must still lie inside the folder.
#include "server/static_folder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace spectra::server {

namespace fs = std::filesystem;

std::string_view mimeTypeFor(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> types{{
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
        {".webmanifest", "application/manifest+json"},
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

// A validator of one file as it is on disk: its size and modification time, so a browser that has it
// is answered 304 without a byte of it read or sent. The compressed twin is another representation.
std::string entityTag(const fs::path& file, bool packed) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec).time_since_epoch().count();
    char text[64];
    std::snprintf(text, sizeof text, "\"%jx-%jx%s\"", static_cast<std::uintmax_t>(size),
                  static_cast<std::uintmax_t>(time), packed ? "-gz" : "");
    return text;
}

// If-None-Match names the tag (among others, or as a weak one), or is "*".
bool alreadyHeld(std::optional<std::string_view> header, std::string_view tag) {
    if (!header) return false;
    std::string_view rest = *header;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view one = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
        if (one.rfind("W/", 0) == 0) one.remove_prefix(2);
        if (one == "*" || one == tag) return true;
    }
    return false;
}

bool takesGzip(const HttpRequest& request) {
    const auto accept = request.header("accept-encoding");
    return accept && accept->find("gzip") != std::string_view::npos;
}

}  // namespace

HttpResponse StaticFolder::serve(std::string_view relative, const HttpRequest& request) const {
    HttpResponse res;
    // The page's own policy (in the page) keeps it to its own site; these hold for every file: no
    // framing, no plugins, no other base, scripts only from here and the game's WebAssembly.
    res.set("Content-Security-Policy",
            "script-src 'self' 'wasm-unsafe-eval'; object-src 'none'; base-uri 'none'; form-action 'none'; "
            "frame-ancestors 'none'");
    res.set("X-Content-Type-Options", "nosniff");
    res.set("X-Frame-Options", "DENY");
    res.set("Referrer-Policy", "same-origin");
    const auto file = resolve(relative);
    if (!file) {
        res.status = 404;
        res.contentType = "application/json";
        res.body = R"({"Error":"no such file"})";
        return res;
    }
    res.contentType = std::string(mimeTypeFor(*file));
    // Kept, but asked about on every visit: a file that did not change costs a 304.
    res.set("Cache-Control", "no-cache");
    res.set("Accept-Ranges", "bytes");
    // A file the build left compressed beside it goes as it is: nothing is compressed per request.
    const auto packed = request.header("range") ? std::nullopt : resolve(std::string(relative) + ".gz");
    const bool twin = packed.has_value();
    if (twin || isCompressible(res.contentType)) res.set("Vary", "Accept-Encoding");
    const bool sendPacked = twin && takesGzip(request);
    const std::string tag = entityTag(sendPacked ? *packed : *file, sendPacked);
    res.set("ETag", tag);
    if (alreadyHeld(request.header("if-none-match"), tag)) {
        res.status = 304;
        res.sendAsIs = true;
        return res;
    }
    if (sendPacked) {
        if (auto gz = readWholeFile(*packed)) {
            res.set("Content-Encoding", "gzip");
            res.body = std::move(*gz);
            res.sendAsIs = true;
            return res;
        }
    }
    auto bytes = readWholeFile(*file);
    if (!bytes) {
        res.status = 404;
        res.contentType = "application/json";
        res.body = R"({"Error":"no such file"})";
        return res;
    }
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
    res.body = std::move(*bytes);
    return res;
}

}  // namespace spectra::server
