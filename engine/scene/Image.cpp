/*
 * Keeps decoded pictures as RGBA bytes and decides which sizes and files may be decoded at all.
 * The limits follow one process-wide value, the GPU's largest texture side, which is atomic
 * because decoding may run on other threads. load reads the bytes and hands them to decodePng, and
 * refusals come back as text for the log.
 */
#include "engine/scene/Image.h"

#include <algorithm>
#include <atomic>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

Image::Image(int w, int h, Color4B fill) : width(w), height(h) {
    // Widened before multiplying, so that a large picture does not overflow int.
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

namespace {

// 0 until a renderer reports its GPU; then the GPU's largest texture side.
std::atomic<int> g_gpuMaxTextureSide{0};

}  // namespace

// A negative side counts as 0, which means "no GPU known".
void Image::setGpuMaxTextureSide(int side) { g_gpuMaxTextureSide = std::max(0, side); }

int Image::maxSide() {
    const int gpu = g_gpuMaxTextureSide.load();
    // Without a GPU (headless runs, tools) a picture may be long and thin within the budget.
    return gpu > 0 ? gpu : kMaxBudgetSide * 4;
}

std::int64_t Image::pixelBudget() {
    const int gpu = g_gpuMaxTextureSide.load();
    // A GPU side of 2048 gives a budget of 2048 x 2048 pixels; one of 8192 still gives 4096 x
    // 4096, so an 8192x2048 picture just fits.
    const std::int64_t side = gpu > 0 ? std::min(gpu, kMaxBudgetSide) : kMaxBudgetSide;
    return side * side;
}

std::string Image::sizeRefusal(std::uint64_t width, std::uint64_t height) {
    const auto side = static_cast<std::uint64_t>(maxSide());
    // The sides are checked before the product, which therefore cannot overflow 64 bits.
    if (width > 0 && height > 0 && width <= side && height <= side &&
        width * height <= static_cast<std::uint64_t>(pixelBudget())) {
        return {};
    }
    return "unsupported size " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
           std::to_string(side) + " a side and " + std::to_string(pixelBudget()) + " pixels)";
}

std::string Image::pngChunkRefusal(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSignature = 8, kFraming = 12;  // length, type, CRC
    if (bytes.size() < kSignature) return {};             // not a PNG: the decoder says so
    std::size_t at = kSignature;
    // Stops when less than a chunk's framing is left; such a tail is not refused here.
    while (at + kFraming <= bytes.size()) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        // The loop condition keeps this subtraction from wrapping below zero. In a 45-byte file
        // whose second chunk starts at 33, nothing is left for data (45 - 33 - 12 = 0), so a
        // length of 1 is already refused.
        if (length > bytes.size() - at - kFraming) {
            return "the chunk '" + type + "' claims " + std::to_string(length) +
                   " bytes, more than the file holds";
        }
        at += kFraming + length;
        if (type == "IEND") break;
    }
    return {};
}

Color4B Image::pixel(int x, int y) const {
    // Outside the picture reads as transparent black, and setPixel ignores such writes.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

std::optional<Image> Image::load(const std::string& name) {
    const Data bytes = FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        logWarning("Image: cannot find or read '%s'", name.c_str());
        return std::nullopt;
    }
    std::string error;
    auto image = decodePng(bytes, error);
    if (!image) logWarning("Image: '%s' is not a readable PNG: %s", name.c_str(), error.c_str());
    return image;
}

}  // namespace engine
