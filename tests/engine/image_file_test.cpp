// Image files: the size read from the header, and pictures larger than any the game ships refused
// before a single pixel is decoded.
#include "engine/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <SDL.h>

#include <fstream>

#include "engine/resources.h"
#include "engine_fixture.h"

namespace spectra::engine {
namespace {

namespace fs = std::filesystem;

// Builds small image files in memory and runs them through the header reader, the file loader and
// the app's resources. put32 writes numbers high byte first, as PNG requires; chunk frames data
// with it, and blackPng joins the chunks into a picture of any size. The tests check the size read
// from headers, hold the shipped assets to the limits, and show that oversized, fake or FIFO files
// give no image.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND thus
// has length 0 but still a checksum over its four letters.
void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    put32(png, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A valid black one-bit PNG; a huge one still packs into a few kilobytes.
std::string blackPng(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // The explicit length is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    ihdr += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
    // One filter byte, then eight pixels to a byte, rounded up: a width of 33 gives 1 + 5 = 6
    // bytes.
    const std::size_t row = 1 + (width + 7) / 8;
    // Zeros serve twice here, as filter type none at the start of each row and as black pixels. At
    // 16000 by 16000 this is 2001 * 16000, about 32 million bytes.
    const std::string raw(row * height, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    // packedSize goes in as the room available and comes out as the length used, so the resize
    // below cuts off the unused tail.
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller opens the file.
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(ImageFile, HeadersGiveFormatAndSize) {
    // JPEG stores the height before the width, so 600 precedes 800 in these bytes.
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04JF\xFF\xFF\xC2\x00\x11\x08\x02\x58\x03\x20", 18);
    std::string bmp = "BM" + std::string(12, '\0');
    // A negative height only marks the row order; the expected header holds 240.
    bmp += std::string("\x28\x00\x00\x00\x40\x01\x00\x00\x10\xFF\xFF\xFF", 12);  // 320 wide, -240 high
    std::string os2 = "BM" + std::string(12, '\0') + std::string("\x0C\x00\x00\x00\x07\x00\x09\x00", 8);
    // The text has 22 bytes so far; four zeros bring it to 26, the 14-byte file header plus the
    // 12-byte OS/2 one.
    os2.resize(26, '\0');
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<ImageHeader> expected;
    };
    const Case cases[] = {
        {"png", blackPng(33, 17), ImageHeader{ImageFormat::Png, 33, 17}},
        {"jpeg after a marker and fill bytes", jpeg, ImageHeader{ImageFormat::Jpeg, 800, 600}},
        {"bmp stored top row first", bmp, ImageHeader{ImageFormat::Bmp, 320, 240}},
        {"os/2 bmp", os2, ImageHeader{ImageFormat::Bmp, 7, 9}},
        {"png cut short", blackPng(33, 17).substr(0, 20), std::nullopt},
        {"png of width 0", blackPng(0, 17), std::nullopt},
        {"jpeg whose data comes before any frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
        {"gif", "GIF89a\x10\x00\x10\x00", std::nullopt},
        {"text", "<svg width='99999'/>", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto header = readImageHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.expected.has_value());
        // After the assertion above, no header means none was expected, and there is nothing to
        // dereference.
        if (!header) continue;
        EXPECT_EQ(header->format, c.expected->format);
        EXPECT_EQ(header->width, c.expected->width);
        EXPECT_EQ(header->height, c.expected->height);
    }
}

TEST(ImageFile, EveryShippedImageIsWithinTheLimits) {
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SPECTRA_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string head(64, '\0');
        // 64 bytes are enough, as a PNG's signature and IHDR chunk take up the first 33.
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        const auto header = readImageHeader(head);
        ASSERT_TRUE(header) << entry.path();
        EXPECT_TRUE(withinImageLimits(*header))
            << entry.path() << " is " << header->width << " x " << header->height;
        ++seen;
    }
    // Without this, a folder with no PNG in it would pass with nothing checked.
    EXPECT_GT(seen, 0);
}

TEST(ImageFile, AHugePictureIsRefusedBeforeDecodingAndAShippedSizeLoads) {
    test::TempDir dir;
    const std::string huge = blackPng(16000, 16000);
    // The file itself is under the byte limit, so the refusal below must come from the picture's
    // dimensions.
    ASSERT_LT(huge.size(), MAX_IMAGE_BYTES);
    writeFile(dir.path() / "huge.png", huge);
    writeFile(dir.path() / "large.png", blackPng(1440, 2280));

    std::string why;
    EXPECT_EQ(loadImageFile((dir.path() / "huge.png").string(), &why), nullptr);
    // The message names the size, which shows that the header was read before the refusal.
    EXPECT_NE(why.find("16000 x 16000"), std::string::npos) << why;

    // The temporary folder is the resource root, so the bare file names below resolve inside it.
    auto h = test::makeHarness({320, 480}, 320, 480, 1, dir.str());
    ASSERT_TRUE(h);
    EXPECT_EQ(h->app().resources().texture("huge.png"), nullptr);
    const Texture* large = h->app().resources().texture("large.png");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->pixelWidth, 1440);
    EXPECT_EQ(large->pixelHeight, 2280);

    // Not an image at all, and a FIFO under an image's name.
    writeFile(dir.path() / "fake.png", "not a picture");
    EXPECT_EQ(loadImageFile((dir.path() / "fake.png").string(), &why), nullptr);
    // Nothing ever writes to this FIFO, so a loader that waited on it would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(h->app().resources().texture("pipe.png"), nullptr);
    // A FIFO under a font's name: the default font stands in, opened at once.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.ttf").c_str(), 0600), 0);
    // The default must be set before the lookup, because it is the font expected in place of the
    // FIFO.
    h->app().resources().setDefaultFont(test::FONT);
    EXPECT_NE(h->app().resources().font("pipe.ttf", 12), nullptr);
}

}  // namespace
}  // namespace spectra::engine
