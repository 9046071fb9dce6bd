// Decoded pictures in memory (RGBA, 8 bits a channel, straight alpha, top row first), PNG
// decoding and encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Data.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    // Filled with `fill`.
    Image(int w, int h, Color4B fill = {0, 0, 0, 0});

    bool empty() const { return width <= 0 || height <= 0; }
    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B color);

    // Bytes of a PNG file; nothing (and the reason in `error`) when they are not one, or when the
    // picture is wider or taller than the GPU takes or has more pixels than the budget (both
    // read from the header, before anything is decoded).
    static std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string& error);

    // The pixel budget is kMaxBudgetSide squared, or the GPU's largest texture side squared when
    // that is smaller. The renderer tells the GPU's side once it has a context; safe on any thread.
    static constexpr int kMaxBudgetSide = 4096;
    static void setGpuMaxTextureSide(int side);
    static int maxSide();
    static std::int64_t pixelBudget();
    // For the decoders, before they decode: why a picture of this size is refused (past the
    // budget or the GPU's side), empty when it is not.
    static std::string sizeRefusal(std::uint64_t width, std::uint64_t height);
    // For the decoders, before they read: decoders allocate a chunk's declared length before
    // reading it (45 bytes claiming a 256 MiB text chunk cost 256 MiB), yet a chunk of a real file
    // lies inside the file. Why the chunks are refused, empty when each fits.
    static std::string pngChunkRefusal(std::span<const std::uint8_t> bytes);
    // Reads `name` through FileUtils; logs one line naming the file when it cannot.
    static std::optional<Image> load(const std::string& name);
    // A PNG file of the image; empty on failure. `Fast` compresses about five times faster into
    // a file about a quarter larger (screenshots, which are written while somebody waits).
    enum class PngCompression { Small, Fast };
    Data encodePng(PngCompression compression = PngCompression::Small) const;
};

}  // namespace engine
