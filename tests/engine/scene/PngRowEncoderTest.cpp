#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/PngRowEncoder.h"

namespace engine {
namespace {

using Compression = Image::PngCompression;

// Colours and alpha that change from pixel to pixel, so that every filter and the compressor
// have something to choose between.
Image patterned(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13),
                 static_cast<std::uint8_t>((x ^ y) * 5), static_cast<std::uint8_t>(255 - (x * y) % 200)});
        }
    }
    return image;
}

// The file libpng's simplified writer makes of the picture: what screenshots and saved pictures
// were before they were written by rows, and must stay byte for byte.
Data simplifiedWriterFile(const Image& image, Compression compression) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (compression == Compression::Fast) png.flags |= PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return {};
    Data file(size);
    if (!png_image_write_to_memory(&png, file.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    file.resize(size);
    return file;
}

std::span<const std::uint8_t> rowOf(const Image& image, int y) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    return std::span(image.pixels).subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
}

Data rowByRow(const Image& image, Compression compression) {
    PngRowEncoder encoder(image.width, image.height, compression);
    for (int y = 0; y < image.height; ++y) EXPECT_TRUE(encoder.addRow(rowOf(image, y)));
    return encoder.finish();
}

TEST(PngRowEncoderTest, FilesAreThoseOfTheSimplifiedWriterAndDecodeToThePixels) {
    struct Case {
        int width;
        int height;
        Compression compression;
    };
    // One pixel; a picture smaller than libpng's deflate buffer; one of several IDAT chunks the
    // size of a screenshot's strip of rows.
    for (const Case& c : {Case{1, 1, Compression::Small}, Case{1, 1, Compression::Fast},
                          Case{17, 5, Compression::Small}, Case{17, 5, Compression::Fast},
                          Case{405, 120, Compression::Small}, Case{405, 120, Compression::Fast}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.compression == Compression::Fast ? " fast" : " small"));
        const Image image = patterned(c.width, c.height);
        const Data expected = simplifiedWriterFile(image, c.compression);
        ASSERT_FALSE(expected.empty());
        const Data file = rowByRow(image, c.compression);
        EXPECT_EQ(file, expected);
        EXPECT_EQ(image.encodePng(c.compression), expected);

        std::string error;
        const std::optional<Image> decoded = Image::decodePng(file, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->pixels, image.pixels);
    }
}

TEST(PngRowEncoderTest, MisfedRowsGiveNoFile) {
    const Image image = patterned(4, 3);
    struct Case {
        const char* name;
        int width;
        int height;
        // Feeds the encoder rows of `image`; true when each call was answered as it should be.
        bool (*feed)(PngRowEncoder&, const Image&);
    };
    const Case cases[] = {
        {"a row missing", 4, 3,
         [](PngRowEncoder& e, const Image& i) { return e.addRow(rowOf(i, 0)) && e.addRow(rowOf(i, 1)); }},
        {"a row past the last", 4, 2,
         [](PngRowEncoder& e, const Image& i) {
             return e.addRow(rowOf(i, 0)) && e.addRow(rowOf(i, 1)) && !e.addRow(rowOf(i, 2));
         }},
        {"a row too short, then good ones", 4, 3,
         [](PngRowEncoder& e, const Image& i) {
             return e.addRow(rowOf(i, 0)) && !e.addRow(rowOf(i, 1).first(12)) && !e.addRow(rowOf(i, 1)) &&
                    !e.addRow(rowOf(i, 2));
         }},
        {"no size", 0, 3, [](PngRowEncoder& e, const Image& i) { return !e.addRow(rowOf(i, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PngRowEncoder encoder(c.width, c.height);
        EXPECT_TRUE(c.feed(encoder, image));
        EXPECT_TRUE(encoder.finish().empty());
    }

    // A finished encoder takes nothing more: a second file is never appended to the first.
    PngRowEncoder encoder(4, 1);
    EXPECT_TRUE(encoder.addRow(rowOf(image, 0)));
    EXPECT_FALSE(encoder.finish().empty());
    EXPECT_FALSE(encoder.addRow(rowOf(image, 0)));
    EXPECT_TRUE(encoder.finish().empty());
}

}  // namespace
}  // namespace engine
