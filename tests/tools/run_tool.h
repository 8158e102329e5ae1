// Runs the built rules tool as a script would: arguments in, exit status, standard output and
// standard error out.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Standard output is drained through a pipe while the child runs, and standard error lands in a
// temporary file read after it exits, so one thread collects both without a full pipe stalling the
// child.
extern char** environ;

namespace spectra::testing {

struct ToolResult {
    // Stays -1 if setup or spawning fails, or if a signal ends the child.
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// An answer of one JSON document a line, each line decoded (null for a line that is not JSON).
inline std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        out.push_back(nlohmann::json::parse(text.substr(from, end - from), nullptr, false));
        from = end + 1;
    }
    return out;
}

inline ToolResult runTool(const std::vector<std::string>& args) {
    ToolResult result;
    int outPipe[2];
    if (::pipe(outPipe) != 0) return result;
    std::FILE* errFile = std::tmpfile();
    if (errFile == nullptr) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ::fileno(errFile), STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);

    std::vector<std::string> all{SPECTRA_RULES};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of all, so it must not change between here and the
    // spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SPECTRA_RULES, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    if (spawned == 0) {
        // End of file comes only once no write end is open, hence the parent's close above;
        // waiting first could deadlock on large output.
        result.out = readAll(outPipe[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The child's writes moved the shared file offset, so reading must restart from the
        // beginning.
        std::rewind(errFile);
        result.err = readAll(::fileno(errFile));
    }
    ::close(outPipe[0]);
    std::fclose(errFile);
    return result;
}

}  // namespace spectra::testing
