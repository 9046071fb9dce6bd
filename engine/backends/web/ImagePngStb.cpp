// PNG through stb_image and stb_image_write in the web build, where libpng is not at hand.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/scene/Image.h"
#include "engine/scene/PngRowEncoder.h"

namespace engine {

namespace {

// Compared byte for byte with the start of the input, so anything shorter than these eight bytes
// is refused before the comparison.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

// Refuses in order of cost: the checks on the raw bytes and the header come first, and pixels are
// decoded only once sizeRefusal() has nothing against the dimensions. A refusal fills error and
// gives nullopt; success leaves error untouched.
std::optional<Image> Image::decodePng(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no data";
        return std::nullopt;
    }
    // stb_image reads several formats; only PNG is one of ours.
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG signature";
        return std::nullopt;
    }
    // stb takes the length as an int, so a larger size would be mangled by the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "file too large";
        return std::nullopt;
    }
    if (std::string why = pngChunkRefusal(bytes); !why.empty()) {
        error = std::move(why);
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    const int length = static_cast<int>(bytes.size());
    // Reads the header without decoding pixels, so the dimensions are known before memory for them
    // is taken.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return std::nullopt;
    }
    if (std::string why = sizeRefusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
        !why.empty()) {
        error = std::move(why);
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds; channels only receives the file's own count and
    // must not be used to size the buffer.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> decoded(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
    if (!decoded) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    // Widening the first factor keeps the product out of int: 30000 x 20000 x 4 is 2,400,000,000,
    // above int's maximum.
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    image.pixels.assign(decoded.get(), decoded.get() + size);
    return image;
}

// stb has one compression: both ask for it.
Data Image::encodePng(PngCompression) const {
    // stb reads height rows of width * 4 bytes without knowing the buffer's length, so a mismatch
    // has to stop here.
    if (empty() || pixels.size() != static_cast<std::size_t>(width) * height * 4) return {};
    Data out;
    const auto append = [](void* context, void* data, int size) {
        auto* target = static_cast<Data*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        target->insert(target->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, 4, pixels.data(), width * 4)) return {};
    return out;
}

// stb writes a file from the whole picture only: the rows are gathered into one.
struct PngRowEncoder::State {
    Image picture;
    // Bytes, not rows, received so far; also the offset at which the next row is written.
    std::size_t filled = 0;
    bool failed = false;
};

PngRowEncoder::PngRowEncoder(int width, int height, Image::PngCompression)
    : _state(std::make_unique<State>()) {
    if (width <= 0 || height <= 0) {
        _state->failed = true;
        return;
    }
    _state->picture = Image(width, height);
}

// Defined here because unique_ptr can delete a State only where the type is complete.
PngRowEncoder::~PngRowEncoder() = default;

bool PngRowEncoder::addRow(std::span<const std::uint8_t> row) {
    State& state = *_state;
    if (state.failed) return false;
    std::vector<std::uint8_t>& pixels = state.picture.pixels;
    // A wrong row spoils the whole encoder, not just itself. With a width of 2 and 24 bytes of
    // pixels, each row must have 8 bytes, and a fourth one is refused because filled is already
    // 24.
    if (row.size() != static_cast<std::size_t>(state.picture.width) * 4 || state.filled == pixels.size()) {
        state.failed = true;
        return false;
    }
    std::copy(row.begin(), row.end(), pixels.begin() + static_cast<std::ptrdiff_t>(state.filled));
    state.filled += row.size();
    return true;
}

Data PngRowEncoder::finish() {
    State& state = *_state;
    // Asking too early gives empty data but does not set failed, so the missing rows can still be
    // added.
    if (state.failed || state.filled != state.picture.pixels.size()) return {};
    // The encoder is used up: addRow() and a second finish() refuse from here on.
    state.failed = true;
    return state.picture.encodePng();
}

}  // namespace engine
