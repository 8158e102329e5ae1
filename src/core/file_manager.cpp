// Reading and atomically replacing files in the two stores.
#include "core/file_manager.h"

#include <unistd.h>

#include <cerrno>

#include "core/file_access.h"
#include "core/json_document.h"

namespace spectra {
namespace fs = std::filesystem;

// The log is held by reference, so it must outlive this object. An empty document root skips the
// clean-up.
FileManager::FileManager(fs::path documentRoot, fs::path resourceRoot, DebugLog& log)
    : documentRoot_(std::move(documentRoot)), resourceRoot_(std::move(resourceRoot)), log_(log) {
    // Saves killed half-way leave their temporary files; the store is the place to clear them.
    if (!documentRoot_.empty()) removeStaleTemporaries(documentRoot_);
}

// Judges the text of the name alone, without touching the disk. Any ".." part is refused, even in
// "a/../b", which would end up inside the store.
bool FileManager::staysInStore(std::string_view name) {
    // A NUL would cut the name short when the path reaches the system calls as a C string.
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    const fs::path relative{std::string(name)};
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    // The last part must name a file: "saves/" ends in an empty part and "saves/." in a dot, so
    // both are refused.
    const auto file = relative.filename();
    return !file.empty() && file != "." && file != "..";
}

std::optional<fs::path> FileManager::resolve(std::string_view name, Store store) const {
    // The check has to come before the join, because joining an absolute path with / would drop
    // the root altogether.
    if (!staysInStore(name)) return std::nullopt;
    return (store == Store::Document ? documentRoot_ : resourceRoot_) / fs::path(std::string(name));
}

std::optional<nlohmann::json> FileManager::LoadFileDirectory(std::string_view name, Store store,
                                                             bool asJson) const {
    if (asJson) return LoadJson(name, store);
    auto text = LoadText(name, store);
    if (!text) return std::nullopt;
    // The text is wrapped as a JSON string, not parsed, so malformed JSON still loads this way.
    return nlohmann::json(std::move(*text));
}

std::optional<nlohmann::json> FileManager::LoadFile(std::string_view name, bool asJson) const {
    return LoadFileDirectory(name, Store::Document, asJson);
}

std::optional<nlohmann::json> FileManager::LoadJson(std::string_view name, Store store) const {
    auto text = read(name, store, MAX_DOCUMENT_BYTES);
    if (!text) return std::nullopt;
    auto value = decodeDocument(*text);
    // The text may have held a secret (a token an earlier version kept in the settings).
    wipe(*text);
    return value;
}

std::optional<std::string> FileManager::LoadText(std::string_view name, Store store) const {
    // The limit is the longest a string can be, so in practice no file is refused for its size
    // here.
    return read(name, store, std::string().max_size());
}

// A name that does not resolve is treated like a file that cannot be opened: it is logged and
// comes back absent.
std::optional<std::string> FileManager::read(std::string_view name, Store store, std::size_t limit) const {
    const auto path = resolve(name, store);
    std::string text;
    const ReadResult result = path ? readRegularFile(*path, limit, text) : ReadResult::CannotOpen;
    if (result == ReadResult::Ok) return text;
    // Too large is an invalid document, like bad JSON, not a missing file.
    if (result == ReadResult::CannotOpen) log_.write("Unable to load the file: " + std::string(name));
    // A failed read can leave the chunks taken in before the limit or the error, so they are
    // overwritten too.
    wipe(text);
    return std::nullopt;
}

bool FileManager::SaveFile(std::string_view name, const nlohmann::json& value) const {
    log_.write(name);
    const auto path = resolve(name, Store::Document);
    // Cleared so that a failure which sets no errno is not reported with a stale one.
    errno = 0;
    if (!path || !replaceFileAtomically(*path, encodeDocument(value))) {
        // Taken before logging, which may change errno. EINVAL stands in for a refused name or an
        // unset errno, since 0 would tell the watcher that the save succeeded.
        const int error = path && errno != 0 ? errno : EINVAL;
        log_.write("Unable to save the file: " + std::string(name));
        if (saveWatcher_) saveWatcher_(name, error);
        return false;
    }
    if (saveWatcher_) saveWatcher_(name, 0);
    return true;
}

void FileManager::DeleteFile(std::string_view name) const {
    const auto path = resolve(name, Store::Document);
    if (!path || !isReadableRegularFile(*path)) return;
    log_.write("File does exist");
    std::error_code ec;
    if (fs::remove(*path, ec)) {
        log_.write("file removed");
        afterFileChange("remove", *path);
    } else {
        log_.write("file does not exist " + ec.message());
    }
}

bool FileManager::MoveFile(std::string_view from, std::string_view to) const {
    const auto source = resolve(from, Store::Document);
    const auto target = resolve(to, Store::Document);
    if (!source || !target) return false;
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is refused even when it points to a
    // regular file.
    if (!fs::is_regular_file(fs::symlink_status(*source, ec))) return false;
    fs::rename(*source, *target, ec);
    return !ec;
}

std::optional<std::string> FileManager::SetAside(std::string_view name, std::string_view stem,
                                                 Aside how) const {
    constexpr int MOST_KEPT = 1000;
    const auto source = resolve(name, Store::Document);
    if (!source) return std::nullopt;
    std::optional<std::string> bytes;
    if (how == Aside::Copy) {
        // Read once, before any name is tried; bytes stays empty for a move, which never uses it.
        bytes = readRegularFile(*source, MAX_DOCUMENT_BYTES);
        if (!bytes) return std::nullopt;
    } else if (!isReadableRegularFile(*source)) {
        return std::nullopt;
    }
    for (int n = 1; n <= MOST_KEPT; ++n) {
        // With the stem "bad" the names tried are "bad.json", "bad.2.json" and so on up to
        // "bad.1000.json".
        const std::string kept = std::string(stem) + (n == 1 ? "" : "." + std::to_string(n)) + ".json";
        const auto target = resolve(kept, Store::Document);
        if (!target) return std::nullopt;
        // A hard link never replaces what is there; the move is the link and the old name's removal.
        if (how == Aside::Move ? ::link(source->c_str(), target->c_str()) == 0
                               : writeFileExclusively(*target, *bytes)) {
            // The old name goes only after the new link exists, so the content has a name at every
            // moment.
            if (how == Aside::Move) ::unlink(source->c_str());
            log_.write("Set aside as " + kept + ": " + std::string(name));
            return kept;
        }
        // Only a taken name leads to the next number; any other error, such as a full device,
        // would recur, so the search ends.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// False also for a directory or a file that cannot be opened for reading.
bool FileManager::FileExists(std::string_view name) const {
    const auto path = resolve(name, Store::Document);
    return path && isReadableRegularFile(*path);
}

}  // namespace spectra
