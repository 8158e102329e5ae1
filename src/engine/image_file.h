// Image files read from disk: the size from the header, checked before anything is decoded, so a
// small file that unpacks to gigabytes of pixels is refused at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace spectra::engine {

// The largest picture shipped is 1440 x 2280 pixels (an "@4x" background); the caps leave a theme's
// own art some room beyond that while a 16,000-pixel-square file is refused.
inline constexpr int MAX_IMAGE_SIDE = 2560;
inline constexpr long long MAX_IMAGE_PIXELS = 2048LL * 2048LL;
inline constexpr std::size_t MAX_IMAGE_BYTES = 16u * 1024u * 1024u;

enum class ImageFormat { Png, Jpeg, Bmp };

struct ImageHeader {
    ImageFormat format;
    int width;
    int height;
};

// The format and pixel size from the first bytes of a PNG, JPEG or BMP file; absent for anything else
// or a header that does not hold together.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);
bool withinImageLimits(const ImageHeader& header);

// Decodes a regular file of a known format within the limits; null with the reason in why otherwise.
SDL_Surface* loadImageFile(const std::string& path, std::string* why);

}  // namespace spectra::engine
