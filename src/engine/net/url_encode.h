// Percent-encoding for every value that goes into a web address or a mailto: link.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spectra::engine {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Leaves only the unreserved characters (letters, digits, - . _ ~) as they are; everything else,
// spaces included, becomes %XX of its UTF-8 bytes, so a value can never add a parameter or a path.
std::string urlEncode(std::string_view text);

// "name=value&name=value" with names and values encoded; empty for no parameters.
std::string buildQuery(const QueryParams& params);

}  // namespace spectra::engine
