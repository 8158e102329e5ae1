// Leaving the game for the outside: web addresses in the browser, the e-mail form, the store's rate
// page, closing the app, the status bar. The opener is injectable so a test sees the exact address.
#pragma once

#include <functional>
#include <string>

#include "core/debug_log.h"

namespace spectra::engine {

// Hands an address to the system; false when it could not.
using UrlOpener = std::function<bool(const std::string& url)>;

// The system's own handler (SDL_OpenURL: the desktop's browser and mail program).
UrlOpener systemUrlOpener();

// The rate-this-app page of this build (SPECTRA_APP_STORE_URL); empty when the build names none.
std::string buildRatePageUrl();

class Links {
  public:
    Links(DebugLog& log, UrlOpener opener, std::string ratePageUrl);

    // Only http and https addresses are opened.
    bool openWebAddress(const std::string& url);
    // A new message in the mail program; subject and body are percent-encoded, empty ones left out.
    bool openEmail(const std::string& to, const std::string& subject, const std::string& body);
    // False, with a debug-log line, when the build has no store address.
    bool openRatePage();

    // Asks the loop to end, as the window's close button does.
    static void closeApp();
    // Phones show a status bar above the game; a desktop window has none to hide.
    static void hideStatusBar() {}

  private:
    bool open(const std::string& url);

    DebugLog& log_;
    UrlOpener opener_;
    std::string ratePageUrl_;
};

// "mailto:" followed by the address and the encoded subject and body.
std::string mailtoUrl(const std::string& to, const std::string& subject, const std::string& body);

}  // namespace spectra::engine
