// The service address chosen from the command line, the environment and the build.
#include "services/service_site.h"

#include <cstdlib>

#ifndef SPECTRA_SERVICE_SITE
// Picks the service address from option, environment or build, in that order, and turns it into
// the prefix of the request addresses.
#define SPECTRA_SERVICE_SITE ""
#endif

namespace spectra::services {

std::string_view buildServiceSite() {
    return SPECTRA_SERVICE_SITE;
}

std::string chooseServiceSite(std::optional<std::string_view> option, const char* environment,
                              std::string_view build) {
    if (option) return std::string(*option);
    if (environment != nullptr) return environment;
    return std::string(build);
}

std::string resolveServiceSite(std::optional<std::string_view> option) {
    return chooseServiceSite(option, std::getenv(SERVICE_URL_ENVIRONMENT), buildServiceSite());
}

// Strips each trailing slash first, so "host" and "host//" both give "host/services/", and a site
// of nothing but slashes counts as empty.
std::string serviceBaseUrl(std::string_view site) {
    while (!site.empty() && site.back() == '/') site.remove_suffix(1);
    return site.empty() ? std::string() : std::string(site) + "/services/";
}

}  // namespace spectra::services
