// Where the leaderboard service lives: the build's site address, which a command-line option or the
// environment may replace (a test server, a staging site, or empty to send nothing at all).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spectra::services {

inline constexpr const char* SERVICE_URL_ENVIRONMENT = "SPECTRA_SERVICE_URL";

// The site address this build was made with; empty when it was made without one.
std::string_view buildServiceSite();

// The first of the option, the environment value and the build's address that is set wins, even
// when it is empty: an empty address means no request is ever sent.
std::string chooseServiceSite(std::optional<std::string_view> option, const char* environment,
                              std::string_view build);

// The same with the process environment and this build's address.
std::string resolveServiceSite(std::optional<std::string_view> option);

// The address the service's requests start with: the site followed by "/services/"; empty when the
// site is empty, so a build without a service sends nothing.
std::string serviceBaseUrl(std::string_view site);

}  // namespace spectra::services
