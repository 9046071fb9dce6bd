#include "engine/scene/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace engine {
namespace {

std::atomic<PixelFormat> g_defaultFormat{PixelFormat::Auto};

std::uint8_t premultiply(std::uint8_t channel, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

std::uint16_t to4Bits(std::uint8_t channel) { return static_cast<std::uint16_t>((channel * 15 + 127) / 255); }

bool fitsIn4Bits(const std::vector<std::uint8_t>& rgba) {
    for (std::uint8_t channel : rgba) {
        if (channel % 17 != 0) return false;
    }
    return true;
}

std::vector<std::uint8_t> packRgba4444(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba.size() / 2);
    for (std::size_t texel = 0; texel < rgba.size() / 4; ++texel) {
        const std::uint8_t* p = &rgba[texel * 4];
        const auto word = static_cast<std::uint16_t>(to4Bits(p[0]) << 12 | to4Bits(p[1]) << 8 |
                                                     to4Bits(p[2]) << 4 | to4Bits(p[3]));
        std::memcpy(&out[texel * 2], &word, sizeof word);
    }
    return out;
}

}  // namespace

void Texture2D::setDefaultPixelFormat(PixelFormat format) { g_defaultFormat = format; }
PixelFormat Texture2D::getDefaultPixelFormat() { return g_defaultFormat; }

Texture2D* Texture2D::createWithImage(const Image& image) {
    return createWithImage(image, getDefaultPixelFormat());
}

Texture2D* Texture2D::createWithImage(const Image& image, PixelFormat format) {
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        logWarning("Texture2D: cannot make a texture of an empty picture");
        return nullptr;
    }
    std::vector<std::uint8_t> rgba = image.pixels;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint8_t alpha = rgba[i + 3];
        rgba[i] = premultiply(rgba[i], alpha);
        rgba[i + 1] = premultiply(rgba[i + 1], alpha);
        rgba[i + 2] = premultiply(rgba[i + 2], alpha);
    }
    if (format == PixelFormat::Auto)
        format = fitsIn4Bits(rgba) ? PixelFormat::RGBA4444 : PixelFormat::RGBA8888;

    auto* texture = new Texture2D();
    texture->_width = image.width;
    texture->_height = image.height;
    texture->_premultiplied = true;
    texture->_format = format;
    texture->_data = format == PixelFormat::RGBA4444 ? packRgba4444(rgba) : std::move(rgba);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                       bool premultiplied) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        logWarning("Texture2D: %dx%d pixels need %d bytes, got %zu", width, height,
                   std::max(0, width * height * 4), rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_width = width;
    texture->_height = height;
    texture->_premultiplied = premultiplied;
    texture->_format = PixelFormat::RGBA8888;
    texture->_data.assign(rgba.begin(), rgba.end());
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() { releaseGpuTexture(_gpu); }

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    const std::size_t texel = static_cast<std::size_t>(y) * _width + x;
    if (_format == PixelFormat::RGBA4444) {
        std::uint16_t word = 0;
        std::memcpy(&word, &_data[texel * 2], sizeof word);
        const auto channel = [word](int shift) {
            return static_cast<std::uint8_t>(((word >> shift) & 0xF) * 17);
        };
        return {channel(12), channel(8), channel(4), channel(0)};
    }
    const std::uint8_t* p = &_data[texel * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Texture2D::isOpaqueRegion(int x, int y, int width, int height) const {
    const std::array<int, 4> region{x, y, width, height};
    for (const OpaqueAnswer& answer : _opaqueAnswers) {
        if (answer.region == region && answer.version == _version) return answer.opaque;
    }
    const int x0 = std::max(0, x - 1);
    const int y0 = std::max(0, y - 1);
    const int x1 = std::min(_width, x + width + 1);
    const int y1 = std::min(_height, y + height + 1);
    bool opaque = width > 0 && height > 0 && x0 < x1 && y0 < y1 && !_data.empty();
    for (int row = y0; opaque && row < y1; ++row) {
        for (int column = x0; column < x1; ++column) {
            if (getPixel(column, row).a != 255) {
                opaque = false;
                break;
            }
        }
    }
    std::erase_if(_opaqueAnswers, [this](const OpaqueAnswer& answer) { return answer.version != _version; });
    _opaqueAnswers.push_back({region, _version, opaque});
    return opaque;
}

bool Texture2D::updatePixels(int x, int y, int width, int height, std::span<const std::uint8_t> rgba) {
    if (_format != PixelFormat::RGBA8888) {
        logWarning("Texture2D: only RGBA8888 textures take pixel updates");
        return false;
    }
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > _width || y + height > _height ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        logWarning("Texture2D: update %dx%d at (%d, %d) does not fit a %dx%d texture or its %zu bytes", width,
                   height, x, y, _width, _height, rgba.size());
        return false;
    }
    for (int row = 0; row < height; ++row) {
        std::memcpy(&_data[(static_cast<std::size_t>(y + row) * _width + x) * 4],
                    &rgba[static_cast<std::size_t>(row) * width * 4], static_cast<std::size_t>(width) * 4);
    }
    ++_version;
    return true;
}

void Texture2D::setFilter(TextureFilter filter) {
    if (filter == _filter) return;
    _filter = filter;
    ++_version;
}

}  // namespace engine
