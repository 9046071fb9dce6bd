// PNG through libpng (desktop and phones; the web build decodes with stb_image instead).
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <span>

#include "engine/scene/Image.h"
#include "engine/scene/PngRowEncoder.h"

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
    PngRowEncoder encoder(width, height, compression);
    const std::span<const std::uint8_t> all(pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (std::size_t offset = 0; offset < all.size(); offset += rowBytes) {
        if (!encoder.addRow(all.subspan(offset, rowBytes))) return {};
    }
    return encoder.finish();
}

// libpng reports errors by jumping back to the last setjmp. Each step below is a function of its
// own whose locals need no destructor, so that the jump skips nothing.
struct PngRowEncoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Data file;
    int width = 0;
    int height = 0;
    int rowsWritten = 0;
    bool failed = false;

    ~State() { png_destroy_write_struct(&png, &info); }
};

namespace {

[[noreturn]] void failWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

void appendToFile(png_structp png, png_bytep bytes, png_size_t size) {
    auto* file = static_cast<Data*>(png_get_io_ptr(png));
    file->insert(file->end(), bytes, bytes + size);
}
void flushNothing(png_structp) {}

// The header and the settings of libpng's simplified writer (png_image_write_to_memory with
// PNG_FORMAT_RGBA), so that files written before and after row encoding came in are the same.
bool writeHeader(png_structp png, png_infop info, Data* file, png_uint_32 width, png_uint_32 height,
                 bool fast) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, appendToFile, flushNothing);
    png_set_benign_errors(png, 0);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    if (fast) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
        png_set_compression_level(png, 3);
    }
    return true;
}

bool writeRow(png_structp png, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool writeEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

PngRowEncoder::PngRowEncoder(int width, int height, Image::PngCompression compression)
    : _state(std::make_unique<State>()) {
    State& state = *_state;
    state.width = width;
    state.height = height;
    state.failed = true;
    if (width <= 0 || height <= 0) return;
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failWrite, ignoreWarning);
    if (!state.png) return;
    state.info = png_create_info_struct(state.png);
    if (!state.info) return;
    state.failed = !writeHeader(state.png, state.info, &state.file, static_cast<png_uint_32>(width),
                                static_cast<png_uint_32>(height), compression == Image::PngCompression::Fast);
}

PngRowEncoder::~PngRowEncoder() = default;

bool PngRowEncoder::addRow(std::span<const std::uint8_t> row) {
    State& state = *_state;
    if (state.failed) return false;
    if (row.size() != static_cast<std::size_t>(state.width) * 4 || state.rowsWritten == state.height ||
        !writeRow(state.png, row.data())) {
        state.failed = true;
        return false;
    }
    ++state.rowsWritten;
    return true;
}

Data PngRowEncoder::finish() {
    State& state = *_state;
    if (state.failed || state.rowsWritten != state.height || !writeEnd(state.png, state.info)) {
        state.failed = true;
        return {};
    }
    // Once finished, the encoder takes no more rows.
    state.failed = true;
    return std::move(state.file);
}

}  // namespace engine
