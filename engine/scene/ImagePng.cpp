// PNG through libpng (desktop and phones; the web build decodes with stb_image instead).
#include <png.h>

#include <cstring>
#include <memory>

#include "engine/scene/Image.h"

namespace engine {

std::optional<Image> Image::decodePng(std::span<const std::uint8_t> bytes, std::string& error) {
    if (std::string why = pngChunkRefusal(bytes); !why.empty()) {
        error = std::move(why);
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = bytes.empty() ? "no data" : png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    // A few bytes of header can ask for gigabytes; what the GPU cannot hold is not decoded either.
    if (std::string why = sizeRefusal(png.width, png.height); !why.empty()) {
        error = std::move(why);
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

Data Image::encodePng(PngCompression compression) const {
    if (empty() || pixels.size() != static_cast<std::size_t>(width) * height * 4) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    if (compression == PngCompression::Fast) png.flags |= PNG_IMAGE_FLAG_FAST;
    // Compressing is most of the cost: once into a buffer of the largest size the file can have,
    // rather than once to learn the size and again to fill it. The buffer is left uninitialised,
    // so that only the pages the file fills are ever touched (a screenshot compresses to about a
    // sixth of that size), and the file is copied out of it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!png_image_write_to_memory(&png, buffer.get(), &size, 0, pixels.data(), 0, nullptr)) return {};
    return Data(buffer.get(), buffer.get() + size);
}

}  // namespace engine
