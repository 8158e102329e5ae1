// A database on a disk that fills: a small filesystem of its own (tmpfs, mounted for the test),
// the server on it, and a file that takes the rest of the space while games arrive.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "server_fixture.h"
#include "support/temp_dir.h"

namespace spectra::server::testing {
namespace {

using nlohmann::json;

// Room for the server's database and what it needs free, and not much more.
constexpr const char* DISK_SIZE = "size=80m";

class SmallDisk {
  public:
    SmallDisk() {
        if (::mount("tmpfs", dir_.str().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, DISK_SIZE) == 0) {
            mounted_ = true;
        } else {
            why_ = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.str().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::filesystem::path path() const { return dir_.path(); }

    // Writes a file until the disk has no room left; true when it got there.
    bool fill() {
        const int fd = ::open((dir_.path() / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return false;
        const std::vector<char> block(64 * 1024, 'x');
        for (std::size_t size = block.size();;) {
            const ssize_t n = ::write(fd, block.data(), size);
            if (n >= 0) continue;
            if (errno == ENOSPC && size > 1) {
                size = 1;  // the last few bytes of the last page, one at a time
                continue;
            }
            const bool full = errno == ENOSPC;
            ::close(fd);
            return full;
        }
    }
    void makeRoom() { std::filesystem::remove(dir_.path() / "filler"); }

  private:
    spectra::test::TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

class FullDisk : public ServerTest {};

TEST_P(FullDisk, SubmissionsAre503AndNothingIsLostUntilThereIsRoomAgain) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small filesystem for the test (" << disk.why() << "): it needs root";
    const std::string url = "sqlite:" + (disk.path() / "games.db").string();
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->start({"--database", url, "--no-web", "--device-id-rate", "0", "--deal-rate", "0"}))
        << server_->listenLine();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    client_->set_read_timeout(30, 0);
    ASSERT_EQ(get("/healthz")->status, 200);

    // Three players with their deals, before the disk fills.
    std::vector<json> bodies;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::string device = newDevice();
        bodies.push_back(submissionBody(device, "Player" + std::to_string(i), toJson(issuedGame(700 + i, device))));
    }
    const auto first = submit(bodies[0]);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;

    ASSERT_TRUE(disk.fill());
    const auto health = get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_NE(health->body.find("MB free"), std::string::npos) << health->body;
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        const auto refused = submit(bodies[i]);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 503) << refused->body;
        EXPECT_NE(json::parse(refused->body).value("Error", "").find("try again later"), std::string::npos)
            << refused->body;
    }
    // What was stored stays answered as before.
    const auto again = submit(bodies[0]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(again->body, first->body);

    disk.makeRoom();
    EXPECT_EQ(get("/healthz")->status, 200);
    // The games the full disk turned away are taken when they are sent again.
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        const auto taken = submit(bodies[i]);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->status, 200) << taken->body;
        EXPECT_EQ(json::parse(taken->body).value("Ranked", false), true) << taken->body;
    }
    EXPECT_EQ(server_->stop(), 0);

    // Each game once, the first among them too, after the server is gone.
    ConnectionPool pool(url, 1);
    LeaderboardStore store(pool);
    EXPECT_EQ(store.storedGames(true), static_cast<std::int64_t>(bodies.size()));
    EXPECT_EQ(store.top(Category::AllTime, 0, 10).size(), bodies.size());
}

INSTANTIATE_TEST_SUITE_P(Engines, FullDisk, ::testing::Values(Dialect::SQLite), paramName);

}  // namespace
}  // namespace spectra::server::testing
