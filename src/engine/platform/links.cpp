// Links out of the game through SDL's URL handler.
#include "engine/platform/links.h"

#include <SDL.h>

#include "engine/net/url_encode.h"

#ifndef SPECTRA_APP_STORE_URL
#define SPECTRA_APP_STORE_URL ""
#endif

namespace spectra::engine {

namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

UrlOpener systemUrlOpener() {
    return [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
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

bool Links::open(const std::string& url) {
    if (opener_ && opener_(url)) return true;
    log_.write("Could not open " + url);
    return false;
}

bool Links::openWebAddress(const std::string& url) {
    if (!startsWith(url, "https://") && !startsWith(url, "http://")) {
        log_.write("Not a web address: " + url);
        return false;
    }
    return open(url);
}

bool Links::openEmail(const std::string& to, const std::string& subject, const std::string& body) {
    return open(mailtoUrl(to, subject, body));
}

bool Links::openRatePage() {
    if (ratePageUrl_.empty()) {
        log_.write("No store address in this build: nothing to rate");
        return false;
    }
    // The build's own store address; on a phone it may be the store app's scheme, not a web page.
    return open(ratePageUrl_);
}

void Links::closeApp() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

}  // namespace spectra::engine
