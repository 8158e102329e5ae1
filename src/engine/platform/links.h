// Leaving the game for the outside: web addresses in the browser, the e-mail form, the store's rate
// page, closing the app, the status bar. The opener is injectable so a test sees the exact address.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/debug_log.h"

namespace spectra::engine {

// What became of an address handed to the system. Some handlers only know a moment later: a
// Linux desktop's xdg-open starts at once and then may find no mail program for a mailto address.
struct UrlOpening {
    UrlOpening(bool handedOver) : started(handedOver) {}  // NOLINT: a plain yes or no is an answer

    bool started = false;  // false: refused at once
    // For a later answer: asked from Links::pump() until it gives one (true opened, false failed).
    std::function<std::optional<bool>()> outcome;
};

using UrlOpener = std::function<UrlOpening(const std::string& url)>;

// The system's own handler: xdg-open on a Linux desktop, watched for its exit status; SDL_OpenURL
// elsewhere (the browser, phones).
UrlOpener systemUrlOpener();

// The rate-this-app page of this build (SPECTRA_APP_STORE_URL); empty when the build names none.
std::string buildRatePageUrl();

class Links {
  public:
    Links(DebugLog& log, UrlOpener opener, std::string ratePageUrl);

    // Each returns false when the address could not be handed over; where the handler fails only
    // later, failedLater runs from a later pump() instead, on the event thread.
    using Failed = std::function<void()>;

    // Only http and https addresses are opened.
    bool openWebAddress(const std::string& url, Failed failedLater = {});
    // A new message in the mail program; subject and body are percent-encoded, empty ones left out.
    bool openEmail(const std::string& to, const std::string& subject, const std::string& body,
                   Failed failedLater = {});
    // False, with a debug-log line, when the build has no store address.
    bool openRatePage(Failed failedLater = {});

    // Asks the handlers still working for their answer.
    void pump();
    // Whether any handler has yet to answer.
    bool pending() const { return !waiting_.empty(); }

    // Asks the loop to end, as the window's close button does.
    static void closeApp();
    // Phones show a status bar above the game; a desktop window has none to hide.
    static void hideStatusBar() {}

  private:
    struct Waiting {
        std::string url;
        std::function<std::optional<bool>()> outcome;
        Failed failed;
    };
    bool open(const std::string& url, Failed failedLater);

    DebugLog& log_;
    UrlOpener opener_;
    std::string ratePageUrl_;
    std::vector<Waiting> waiting_;
};

// "mailto:" followed by the address and the encoded subject and body.
std::string mailtoUrl(const std::string& to, const std::string& subject, const std::string& body);

}  // namespace spectra::engine
