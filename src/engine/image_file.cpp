// Image headers read by hand and the guarded decode.
#include "engine/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>

#include "core/file_access.h"

namespace spectra::engine {
namespace {

// Loads a picture in stages, so that a decoder runs only after the file size and the dimensions
// have passed the limits. The bytes are read into memory, the header readers take format and
// dimensions from them, and only then does SDL_image decode. The byte helpers do no bounds checks:
// their callers compare the size first. They read through unsigned char, because a plain char may
// be signed and would spoil the upper bits.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
unsigned bigEndian16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return (unsigned{p[0]} << 8) | p[1];
}
// Put together unsigned, then cast, because BMP sizes can be negative: FE FF FF FF gives -2.
std::int32_t littleEndian32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::int32_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
                                     (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24));
}
unsigned littleEndian16(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return unsigned{p[0]} | (unsigned{p[1]} << 8);
}

// Takes long long so that a PNG side above INT32_MAX is refused here instead of turning negative
// in the cast.
std::optional<ImageHeader> sized(ImageFormat format, long long width, long long height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return ImageHeader{format, static_cast<int>(width), static_cast<int>(height)};
}

std::optional<ImageHeader> pngHeader(std::string_view b) {
    // The signature, then the IHDR chunk, which must come first.
    if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) ||
        b.substr(12, 4) != "IHDR")
        return std::nullopt;
    // Eight signature bytes, four of chunk length and four of type put the width at 16 and the
    // height at 20.
    return sized(ImageFormat::Png, bigEndian32(b, 16), bigEndian32(b, 20));
}

bool isStartOfFrame(unsigned char marker) {
    // The three left out lie in the same range but start no frame: C4 holds Huffman tables, C8 is
    // reserved and CC sets up arithmetic coding.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> jpegHeader(std::string_view b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame
        const unsigned length = bigEndian16(b, at + 2);
        if (length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            // Two length bytes, one of precision, then height before width make 7.
            if (length < 7 || at + 9 > b.size()) return std::nullopt;
            return sized(ImageFormat::Jpeg, bigEndian16(b, at + 7), bigEndian16(b, at + 5));
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageHeader> bmpHeader(std::string_view b) {
    if (b.size() < 26 || b.substr(0, 2) != "BM") return std::nullopt;
    const std::int32_t infoSize = littleEndian32(b, 14);
    // The 12-byte header has 16-bit sides. From 40 bytes on they are 32-bit, at 18 and 22, which
    // the 26 bytes checked above just cover.
    if (infoSize == 12) return sized(ImageFormat::Bmp, littleEndian16(b, 18), littleEndian16(b, 20));
    if (infoSize < 40) return std::nullopt;
    // A negative height is a picture stored top row first.
    const long long height = littleEndian32(b, 22);
    // Negated as long long, since the lowest 32-bit value has no positive counterpart in an int.
    return sized(ImageFormat::Bmp, littleEndian32(b, 18), height < 0 ? -height : height);
}

const char* typeName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Jpeg:
            return "JPG";
        case ImageFormat::Bmp:
            return "BMP";
    }
    return "";
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
    if (auto h = pngHeader(bytes)) return h;
    if (auto h = jpegHeader(bytes)) return h;
    return bmpHeader(bytes);
}

bool withinImageLimits(const ImageHeader& header) {
    // Two sides within their limit can still have too many pixels together. The product is taken
    // in long long so that it cannot overflow.
    return header.width <= MAX_IMAGE_SIDE && header.height <= MAX_IMAGE_SIDE &&
           static_cast<long long>(header.width) * header.height <= MAX_IMAGE_PIXELS;
}

SDL_Surface* loadImageFile(const std::string& path, std::string* why) {
    auto fail = [why](std::string reason) -> SDL_Surface* {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    std::string bytes;
    switch (readRegularFile(path, MAX_IMAGE_BYTES, bytes)) {
        case ReadResult::CannotOpen:
            return fail("not a readable file");
        case ReadResult::TooLarge:
            return fail("larger than " + std::to_string(MAX_IMAGE_BYTES) + " bytes");
        case ReadResult::Ok:
            break;
    }
    const auto header = readImageHeader(bytes);
    if (!header) return fail("not a PNG, JPEG or BMP image");
    if (!withinImageLimits(*header)) {
        return fail(std::to_string(header->width) + " x " + std::to_string(header->height) +
                    " pixels, more than an image of the game may have");
    }
    // The stream reads bytes in place, so bytes has to live until decoding ends. The 1 passed to
    // the loader has it close the stream, on failure too.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The type is the one the header showed, so no other decoder gets to guess at the bytes.
    SDL_Surface* surface = IMG_LoadTyped_RW(memory, 1, typeName(header->format));
    if (surface == nullptr) return fail(IMG_GetError());
    // The caller owns the surface and frees it with SDL_FreeSurface.
    return surface;
}

}  // namespace spectra::engine
