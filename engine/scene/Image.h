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

    // Bytes of a PNG file; nothing (and the reason in `error`) when they are not one.
    static std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string& error);
    // Reads `name` through FileUtils; logs one line naming the file when it cannot.
    static std::optional<Image> load(const std::string& name);
    // A PNG file of the image; empty on failure.
    Data encodePng() const;
};

}  // namespace engine
