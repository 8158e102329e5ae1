// Reading and atomically replacing files in the two stores.
#include "core/file_manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/json_document.h"

namespace spectra {
namespace fs = std::filesystem;
namespace {

bool openableForReading(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

enum class ReadResult { Ok, CannotOpen, TooLarge };

// Reads the whole file, giving up once it holds more than limit bytes.
ReadResult readAll(const fs::path& path, std::size_t limit, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return ReadResult::CannotOpen;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return ReadResult::CannotOpen;
    out.clear();
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got == 0) break;
        if (out.size() + got > limit) return ReadResult::TooLarge;
        out.append(buffer, got);
    }
    if (std::ferror(file.get())) return ReadResult::CannotOpen;
    return ReadResult::Ok;
}

bool writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes a temporary file beside the target, makes it durable, then renames it over the target.
bool replaceFile(const fs::path& target, std::string_view bytes) {
    const fs::path dir = target.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // One temporary name per process: a crashed save leaves at most one stray file, which the next
    // save of the same document reuses.
    const fs::path temp =
        dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeFully(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

}  // namespace

FileManager::FileManager(fs::path documentRoot, fs::path resourceRoot, DebugLog& log)
    : documentRoot_(std::move(documentRoot)), resourceRoot_(std::move(resourceRoot)), log_(log) {}

std::optional<fs::path> FileManager::resolve(std::string_view name, Store store) const {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path relative{std::string(name)};
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..") return std::nullopt;
    }
    const auto file = relative.filename();
    if (file.empty() || file == "." || file == "..") return std::nullopt;
    return (store == Store::Document ? documentRoot_ : resourceRoot_) / relative;
}

std::optional<nlohmann::json> FileManager::LoadFileDirectory(std::string_view name, Store store,
                                                             bool asJson) const {
    if (asJson) return LoadJson(name, store);
    auto text = LoadText(name, store);
    if (!text) return std::nullopt;
    return nlohmann::json(std::move(*text));
}

std::optional<nlohmann::json> FileManager::LoadFile(std::string_view name, bool asJson) const {
    return LoadFileDirectory(name, Store::Document, asJson);
}

std::optional<nlohmann::json> FileManager::LoadJson(std::string_view name, Store store) const {
    const auto path = resolve(name, store);
    std::string text;
    const ReadResult result = path ? readAll(*path, MAX_DOCUMENT_BYTES, text) : ReadResult::CannotOpen;
    if (result == ReadResult::CannotOpen) {
        log_.write("Unable to load the file: " + std::string(name));
        return std::nullopt;
    }
    if (result == ReadResult::TooLarge) return std::nullopt;
    return decodeDocument(text);
}

std::optional<std::string> FileManager::LoadText(std::string_view name, Store store) const {
    const auto path = resolve(name, store);
    std::string text;
    if (!path || readAll(*path, std::string().max_size(), text) != ReadResult::Ok) {
        log_.write("Unable to load the file: " + std::string(name));
        return std::nullopt;
    }
    return text;
}

bool FileManager::SaveFile(std::string_view name, const nlohmann::json& value) const {
    log_.write(name);
    const auto path = resolve(name, Store::Document);
    if (!path || !replaceFile(*path, encodeDocument(value))) {
        log_.write("Unable to save the file: " + std::string(name));
        return false;
    }
    return true;
}

void FileManager::DeleteFile(std::string_view name) const {
    const auto path = resolve(name, Store::Document);
    if (!path || !openableForReading(*path)) return;
    log_.write("File does exist");
    std::error_code ec;
    if (fs::remove(*path, ec)) {
        log_.write("file removed");
    } else {
        log_.write("file does not exist " + ec.message());
    }
}

bool FileManager::FileExists(std::string_view name) const {
    const auto path = resolve(name, Store::Document);
    return path && openableForReading(*path);
}

}  // namespace spectra
