// gzip both ways, with a cap on what an inflated body may grow to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace spectra::server {

std::string gzipBytes(std::string_view data);

struct Inflated {
    std::optional<std::string> bytes;  // absent: not gzip or deflate data, or beyond the cap
    bool tooLarge = false;
};
// gzip or zlib data (told apart by their headers), stopped as soon as it passes `limit` bytes.
Inflated inflateBytes(std::string_view data, std::size_t limit);

}  // namespace spectra::server
