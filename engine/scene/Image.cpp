#include "engine/scene/Image.h"

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

Image::Image(int w, int h, Color4B fill) : width(w), height(h) {
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

Color4B Image::pixel(int x, int y) const {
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
        log("Image: cannot find or read '%s'", name.c_str());
        return std::nullopt;
    }
    std::string error;
    auto image = decodePng(bytes, error);
    if (!image) log("Image: '%s' is not a readable PNG: %s", name.c_str(), error.c_str());
    return image;
}

}  // namespace engine
