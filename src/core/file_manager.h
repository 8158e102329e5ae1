// The document store (the player's writable files) and the resource store (files shipped with the
// game). Every document is one JSON file, read whole and replaced whole.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/debug_log.h"

namespace spectra {

enum class Store { Document, Resource };

class FileManager {
  public:
    // Clears the temporary files that saves of earlier runs left in the document store.
    FileManager(std::filesystem::path documentRoot, std::filesystem::path resourceRoot, DebugLog& log);

    // Absent, the decoded value (asJson) or the whole text as a JSON string.
    std::optional<nlohmann::json> LoadFileDirectory(std::string_view name, Store store, bool asJson) const;
    std::optional<nlohmann::json> LoadFile(std::string_view name, bool asJson) const;
    // Typed forms of the same reads.
    std::optional<nlohmann::json> LoadJson(std::string_view name, Store store = Store::Document) const;
    std::optional<std::string> LoadText(std::string_view name, Store store = Store::Document) const;

    // Replaces the document atomically: a crash during the save leaves the old file or the new
    // one, never a torn one. False when it could not be written.
    bool SaveFile(std::string_view name, const nlohmann::json& value) const;
    // Hears the outcome of every SaveFile: 0 when it was written, else the errno of the failure
    // (ENOSPC: the device is full). The one place to tell the player, whichever document failed.
    using SaveWatcher = std::function<void(std::string_view name, int error)>;
    void watchSaves(SaveWatcher watcher) { saveWatcher_ = std::move(watcher); }
    void DeleteFile(std::string_view name) const;
    // Renames a regular file within the document store, replacing the target. False when it could not.
    bool MoveFile(std::string_view from, std::string_view to) const;
    bool FileExists(std::string_view name) const;
    // Keeps a document the game cannot read out of the way of the next save, under the first free
    // name of "STEM.json", "STEM.2.json", ...: an earlier one kept so is never replaced. Moved
    // (the name is free afterwards), or copied (it stays). The name kept under, absent when none.
    enum class Aside { Move, Copy };
    std::optional<std::string> SetAside(std::string_view name, std::string_view stem, Aside how) const;

    // Full path of a name, or absent for a name that would leave the store (absolute, "..").
    std::optional<std::filesystem::path> resolve(std::string_view name, Store store) const;
    // True for a relative name of a file that cannot leave its store.
    static bool staysInStore(std::string_view name);
    const std::filesystem::path& documentRoot() const { return documentRoot_; }
    const std::filesystem::path& resourceRoot() const { return resourceRoot_; }

  private:
    // Every load comes here: the name resolved in its store, a regular file read whole up to limit.
    std::optional<std::string> read(std::string_view name, Store store, std::size_t limit) const;

    std::filesystem::path documentRoot_;
    std::filesystem::path resourceRoot_;
    DebugLog& log_;
    SaveWatcher saveWatcher_;
};

}  // namespace spectra
