// A PostgreSQL of the test's own (the suite's is shared with every other test), for tests that
// freeze, stop or reconfigure the whole server.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace spectra::server::testing {

class OwnPostgres {
  public:
    OwnPostgres() {
        state_ = (dir_.path() / "pg.state").string();
        ok_ = script("start") && [this] {
            std::ifstream in(state_);
            return static_cast<bool>(std::getline(in, folder_) && std::getline(in, url_));
        }();
    }
    ~OwnPostgres() {
        signalAll(SIGCONT);
        script("stop");
    }
    OwnPostgres(const OwnPostgres&) = delete;
    OwnPostgres& operator=(const OwnPostgres&) = delete;

    bool ok() const { return ok_ && !url_.empty(); }
    const std::string& url() const { return url_; }
    // A fast stop, as an operator's restart or a failing machine does: every session is ended.
    bool down() const { return script("down"); }
    bool up() const { return script("up"); }

    // The postmaster and every process it started.
    void signalAll(int signal) const {
        std::ifstream pidFile(folder_ + "/data/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0) return;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string pid, comm, state;
            pid_t parent = 0;
            stat >> pid >> comm >> state >> parent;
            if (parent == postmaster) ::kill(std::stoi(pid), signal);
        }
        ::kill(postmaster, signal);
    }

  private:
    bool script(const char* command) const {
        return std::system((std::string(SPECTRA_PG_THROWAWAY) + " " + command + " " + state_ + " >/dev/null").c_str()) ==
               0;
    }

    spectra::test::TempDir dir_;
    std::string state_, folder_, url_;
    bool ok_ = false;
};

}  // namespace spectra::server::testing
