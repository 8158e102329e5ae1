// Any bytes as an image file: the header reader never reads past the bytes, and whenever it lets an
// image through the decoder makes exactly the size it read, so the size cap cannot be slipped past.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectra::engine;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto header = readImageHeader(bytes);
    if (!header) return 0;
    if (header->width <= 0 || header->height <= 0) std::abort();
    if (!withinImageLimits(*header)) return 0;
    static const char* const TYPES[] = {"PNG", "JPG", "BMP"};
    SDL_Surface* surface = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1,
                                            TYPES[static_cast<int>(header->format)]);
    if (surface == nullptr) return 0;
    const bool same = surface->w == header->width && surface->h == header->height;
    SDL_FreeSurface(surface);
    if (!same) std::abort();
    return 0;
}
