// The real spectra-server binary as a child process on a free loopback port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace spectra::test {

class ServerProcess {
  public:
    ServerProcess() = default;
    ~ServerProcess() { kill(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server with these arguments and "--listen 127.0.0.1:0" unless they name one.
    // True once it printed its "listening on" line; the line is in listenLine(). With `errorFile`,
    // its standard error (the log) goes to that file.
    bool start(std::vector<std::string> args, const std::string& errorFile = "") {
        bool listens = false;
        for (const auto& a : args) listens = listens || a == "--listen";
        if (!listens) args.insert(args.begin(), {"--listen", "127.0.0.1:0"});
        args.insert(args.begin(), SPECTRA_SERVER_BINARY);
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                             0600);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        out_ = out[0];
        listenLine_ = readLine();
        const std::string prefix = "listening on http://127.0.0.1:";
        if (listenLine_.rfind(prefix, 0) != 0) return false;
        port_ = std::stoi(listenLine_.substr(prefix.size()));
        return port_ > 0;
    }

    // SIGTERM and the exit status (-1 when it did not exit by itself). A server still running after
    // the guard is killed, and gives -2: the guard keeps a hung server from hanging the test.
    int stop(std::chrono::seconds guard = std::chrono::seconds(60)) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + guard;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill();
                return -2;
            }
            ::poll(nullptr, 0, 20);
        }
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // SIGKILL: no chance to finish anything.
    void kill() { endWith(SIGKILL); }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& listenLine() const { return listenLine_; }
    std::string site() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // A guard against a server that never speaks, not a measurement.
    std::string readLine() {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char c = 0;
            if (::read(out_, &c, 1) != 1) break;
            if (c == '\n') break;
            line += c;
        }
        return line;
    }

    int endWith(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string listenLine_;
};

}  // namespace spectra::test
