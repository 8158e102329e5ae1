// The one way the game reads a file from disk and the one way it replaces one: reads never wait on a
// FIFO or a device, writes go through a fresh owner-only temporary file and a rename.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace spectra {

enum class ReadResult { Ok, CannotOpen, TooLarge };

// Reads a regular file whole into out; a FIFO, device, directory or socket cannot be opened, and a
// file of more than limit bytes is TooLarge. Opening never blocks.
ReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit, std::string& out);
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t limit);
// True when the path names a regular file that can be opened for reading.
bool isReadableRegularFile(const std::filesystem::path& path);

// Replaces target atomically: the bytes go into a temporary file beside it (created exclusively under
// an unpredictable name, never through a symlink, owner-only) that is made durable and renamed over
// the target. A crash leaves the old file or the new one, and at worst a temporary file that
// removeStaleTemporaries clears. On failure errno says why (ENOSPC for a full device).
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Writes a new file, owner-only and durable, that must not exist yet; false with errno EEXIST when
// it does. A crash may leave it short, never an old file torn.
bool writeFileExclusively(const std::filesystem::path& target, std::string_view bytes);

// A test's way to stop the process at one exact point between file changes: with SPECTRA_KILL_AFTER
// set to "write NAME" or "remove NAME", the process ends by SIGKILL right after the file NAME was
// replaced or removed. Unset, it does nothing.
inline constexpr const char* KILL_AFTER_ENVIRONMENT = "SPECTRA_KILL_AFTER";
void afterFileChange(std::string_view operation, const std::filesystem::path& file);

// Creates the folder and any missing parents owner-only (0700) whatever the umask. Folders that
// already exist are left as they are. True when the folder exists afterwards.
bool makePrivateDirectory(const std::filesystem::path& dir);

// Removes the temporary files that writers which are no longer running left in dir (a save killed
// half-way). Files of a running process, this one included, are kept. Returns how many went.
int removeStaleTemporaries(const std::filesystem::path& dir);

// Overwrites the text before it is freed, so a secret it held does not linger in freed memory.
void wipe(std::string& text);

}  // namespace spectra
