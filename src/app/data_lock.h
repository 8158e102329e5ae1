// One running game per data folder: an exclusive advisory lock on a file in it, which the kernel
// lets go when the process ends however it ends, so a crash never leaves the folder locked.
#pragma once

#include <filesystem>
#include <string_view>

namespace spectra::app {

class DataFolderLock {
  public:
    static constexpr std::string_view FileName = ".lock";
    enum class State { Held, HeldElsewhere, Unavailable };

    // Takes the lock on the folder, which must exist; never waits for it. The lock's file is
    // made (owner-only) only by the first run on the folder.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

}  // namespace spectra::app
