// The device identifier's file under attack: a FIFO in its place, a symlink at the temporary name
// earlier versions used, and a umask that grants everything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/device.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

namespace fs = std::filesystem;

// Prepares real folders in which the device_id path is already occupied or a link lies in the way,
// calls deviceIdentifier on them, and judges the result on disk as well as by the returned string.
// modeOf and contentsOf fetch the permission bits and text that the tests compare.
mode_t modeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

std::string contentsOf(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DeviceIdFile, AFifoInItsPlaceIsReplacedInsteadOfWaitedOn) {
    test::TempDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, and none comes here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "device_id").c_str(), 0600), 0);
    const std::string id = deviceIdentifier(dir.str());
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "device_id"));
    EXPECT_EQ(deviceIdentifier(dir.str()), id);
}

TEST(DeviceIdFile, IsWrittenOwnerOnlyAndNeverThroughAPlantedSymlink) {
    test::TempDir dir, outside;
    const fs::path victim = outside.path() / "victim";
    std::ofstream(victim) << "keep me";
    // The link's name uses this process's own pid because deviceIdentifier runs in the same
    // process.
    fs::create_symlink(victim, dir.path() / ("device_id.tmp" + std::to_string(::getpid())));
    EXPECT_EQ(deviceIdentifier(dir.str()).size(), 32u);
    EXPECT_EQ(contentsOf(victim), "keep me");

    // A mask of 0 strips no permission bits, so 0700 and 0600 below must come from the code
    // itself. The mask is process-wide, hence the restore straight after the call.
    const mode_t old = ::umask(0);
    const fs::path data = dir.path() / "fresh";
    const std::string id = deviceIdentifier(data.string());
    ::umask(old);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data / "device_id"), 0600u);
}

}  // namespace
}  // namespace spectra::engine
