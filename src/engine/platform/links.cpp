// Links out of the game through the system's URL handler.
#include "engine/platform/links.h"

#include <SDL.h>

#include <algorithm>

#include "engine/net/url_encode.h"

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#define SPECTRA_XDG_OPEN 1
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

extern char** environ;
#endif

#ifndef SPECTRA_APP_STORE_URL
#define SPECTRA_APP_STORE_URL ""
#endif

namespace spectra::engine {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

#ifdef SPECTRA_XDG_OPEN
// xdg-open waits for a mail program it starts itself; one still running this long after it began
// has found its program. It is then reaped on a thread of its own, so it leaves no zombie.
constexpr auto HANDLER_ANSWER_WINDOW = std::chrono::seconds(10);

// SDL_OpenURL reports success once xdg-open is started, so a desktop with no mail program saw
// nothing happen. The address goes as one argument, never through a shell.
UrlOpening openWithXdgOpen(const std::string& url) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string address = url;
    char* arguments[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &files, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    UrlOpening opening(true);
    opening.outcome = [pid, started = std::chrono::steady_clock::now()]() -> std::optional<bool> {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0) return true;  // nothing left to learn of it
        if (std::chrono::steady_clock::now() - started < HANDLER_ANSWER_WINDOW) return std::nullopt;
        std::thread([pid] {
            int ignored = 0;
            waitpid(pid, &ignored, 0);
        }).detach();
        return true;
    };
    return opening;
}
#endif

}  // namespace

UrlOpener systemUrlOpener() {
#ifdef SPECTRA_XDG_OPEN
    return openWithXdgOpen;
#else
    return [](const std::string& url) { return UrlOpening(SDL_OpenURL(url.c_str()) == 0); };
#endif
}

std::string buildRatePageUrl() {
    return SPECTRA_APP_STORE_URL;
}

std::string mailtoUrl(const std::string& to, const std::string& subject, const std::string& body) {
    // The address keeps its "@"; each side of it is encoded like any other value.
    std::string address;
    const auto at = to.rfind('@');
    if (at == std::string::npos) {
        address = urlEncode(to);
    } else {
        address = urlEncode(to.substr(0, at)) + "@" + urlEncode(to.substr(at + 1));
    }
    QueryParams fields;
    if (!subject.empty()) fields.emplace_back("subject", subject);
    if (!body.empty()) fields.emplace_back("body", body);
    const std::string query = buildQuery(fields);
    return "mailto:" + address + (query.empty() ? "" : "?" + query);
}

Links::Links(DebugLog& log, UrlOpener opener, std::string ratePageUrl)
    : log_(log), opener_(std::move(opener)), ratePageUrl_(std::move(ratePageUrl)) {}

bool Links::open(const std::string& url, Failed failedLater) {
    UrlOpening opening = opener_ ? opener_(url) : UrlOpening(false);
    if (!opening.started) {
        log_.write("Could not open " + url);
        return false;
    }
    if (opening.outcome) waiting_.push_back({url, std::move(opening.outcome), std::move(failedLater)});
    return true;
}

void Links::pump() {
    // Called back after the list is settled: a callback may open another address.
    std::vector<Failed> failures;
    std::erase_if(waiting_, [&](Waiting& w) {
        const std::optional<bool> answer = w.outcome();
        if (!answer) return false;
        if (!*answer) {
            log_.write("Could not open " + w.url);
            if (w.failed) failures.push_back(std::move(w.failed));
        }
        return true;
    });
    for (const Failed& failed : failures) failed();
}

bool Links::openWebAddress(const std::string& url, Failed failedLater) {
    if (!startsWith(url, "https://") && !startsWith(url, "http://")) {
        log_.write("Not a web address: " + url);
        return false;
    }
    return open(url, std::move(failedLater));
}

bool Links::openEmail(const std::string& to, const std::string& subject, const std::string& body,
                      Failed failedLater) {
    return open(mailtoUrl(to, subject, body), std::move(failedLater));
}

bool Links::openRatePage(Failed failedLater) {
    if (ratePageUrl_.empty()) {
        log_.write("No store address in this build: nothing to rate");
        return false;
    }
    // The build's own store address; on a phone it may be the store app's scheme, not a web page.
    return open(ratePageUrl_, std::move(failedLater));
}

void Links::closeApp() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace spectra::engine
