// Reading regular files without blocking, atomic owner-only replacement, and the clean-up of
// temporary files left by writers that died.
#include "core/file_access.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

namespace spectra {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::size_t RANDOM_DIGITS = 16;

// Opening with O_NONBLOCK is what keeps a FIFO from stalling the open itself; the type check on the
// open descriptor (not on the name) leaves no gap for a swap between check and read.
int openRegular(const fs::path& path, struct stat& info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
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

std::string randomDigits() {
    static std::random_device device;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    while (out.size() < RANDOM_DIGITS) {
        unsigned bits = device();
        for (int i = 0; i < 8 && out.size() < RANDOM_DIGITS; ++i, bits >>= 4) out += HEX[bits & 0xF];
    }
    return out;
}

bool allOf(std::string_view text, bool (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [test](char c) { return test(static_cast<unsigned char>(c)); });
}

bool isHexDigit(int c) {
    return std::isxdigit(c) != 0 && std::isupper(c) == 0;
}

// The process id in the name of one of our temporary files: ".NAME.PID.RANDOM.tmp" now,
// ".NAME.PID.tmp" and "device_id.tmpPID" from earlier versions. Absent for any other name.
std::optional<long> writerOf(std::string_view name) {
    constexpr std::string_view OLD_DEVICE_ID = "device_id.tmp";
    std::string_view pid;
    if (name.starts_with(OLD_DEVICE_ID)) {
        pid = name.substr(OLD_DEVICE_ID.size());
    } else if (name.size() > 1 && name.front() == '.' && name.ends_with(TEMP_SUFFIX)) {
        std::string_view body = name.substr(1, name.size() - 1 - TEMP_SUFFIX.size());
        std::size_t dot = body.rfind('.');
        if (dot == std::string_view::npos) return std::nullopt;
        if (const auto last = body.substr(dot + 1); last.size() == RANDOM_DIGITS && allOf(last, isHexDigit)) {
            body = body.substr(0, dot);
            dot = body.rfind('.');
            if (dot == std::string_view::npos) return std::nullopt;
        }
        if (dot == 0) return std::nullopt;  // no document name before the process id
        pid = body.substr(dot + 1);
    } else {
        return std::nullopt;
    }
    if (pid.empty() || pid.size() > 9 || !allOf(pid, [](int c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stol(std::string(pid));
}

bool isRunning(long pid) {
    if (pid <= 0) return false;
    if (pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

ReadResult readRegularFile(const fs::path& path, std::size_t limit, std::string& out) {
    struct stat info {};
    const int fd = openRegular(path, info);
    if (fd < 0) return ReadResult::CannotOpen;
    out.clear();
    if (info.st_size > 0) out.reserve(std::min(static_cast<std::size_t>(info.st_size), limit) + 1);
    ReadResult result = ReadResult::Ok;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = ReadResult::CannotOpen;
            break;
        }
        if (got == 0) break;
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            result = ReadResult::TooLarge;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

std::optional<std::string> readRegularFile(const fs::path& path, std::size_t limit) {
    std::string text;
    if (readRegularFile(path, limit, text) != ReadResult::Ok) return std::nullopt;
    return text;
}

bool isReadableRegularFile(const fs::path& path) {
    struct stat info {};
    const int fd = openRegular(path, info);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool replaceFileAtomically(const fs::path& target, std::string_view bytes) {
    const fs::path dir = target.parent_path();
    if (!makePrivateDirectory(dir)) return false;
    fs::path temp;
    int fd = -1;
    // O_EXCL with O_CREAT never follows a symlink at the name; the random part makes the name
    // unguessable, so nothing can be planted there first.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                      randomDigits() + std::string(TEMP_SUFFIX));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The mode asked for is cut by the umask; owner-only is meant whatever the umask says.
    const bool written = ::fchmod(fd, 0600) == 0 && writeFully(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        // The caller tells the player why (a full device): errno stays the failure's.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    syncDirectory(dir);
    afterFileChange("write", target);
    return true;
}

bool writeFileExclusively(const fs::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0600) == 0 && writeFully(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int error = errno == EEXIST ? EIO : errno;
        ::unlink(target.c_str());
        errno = error;
        return false;
    }
    syncDirectory(target.parent_path());
    return true;
}

void afterFileChange(std::string_view operation, const fs::path& file) {
    const char* wanted = std::getenv(KILL_AFTER_ENVIRONMENT);
    if (wanted == nullptr) return;
    if (std::string(operation) + " " + file.filename().string() == wanted) ::raise(SIGKILL);
}

bool makePrivateDirectory(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty()) return false;
    if (fs::is_directory(dir, ec)) return true;
    const fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir && !makePrivateDirectory(parent)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0) return errno == EEXIST && fs::is_directory(dir, ec);
    // mkdir's mode is cut by the umask too.
    return ::chmod(dir.c_str(), 0700) == 0;
}

int removeStaleTemporaries(const fs::path& dir) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto writer = writerOf(it->path().filename().string());
        if (!writer || isRunning(*writer)) continue;
        std::error_code kindError;
        if (!it->is_regular_file(kindError) && !it->is_symlink(kindError)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

void wipe(std::string& text) {
    // A volatile pointer keeps the compiler from dropping stores to memory about to be freed.
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) p[i] = 0;
    text.clear();
}

}  // namespace spectra
