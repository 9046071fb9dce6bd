/*
 * Keeps a texture's pixels in memory in the cheapest form that can still answer questions about
 * them. The pixels are held in full, as one repeated texel, or not at all when a source can supply
 * them again, in which case per-texel coverage flags remain. getData brings full pixels back on
 * demand, and releasePixelsAfterUpload drops them again. Alpha and region queries work from
 * whichever form is present, without a reload. A version number rises with each accepted pixel
 * update or filter change, and cached opacity answers hold only for the version they were found
 * for.
 */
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
    // Adding 127 before the division rounds to the nearest value: channel 200 at alpha 128 gives
    // 25727 / 255 = 100.
    return static_cast<std::uint8_t>((channel * alpha + 127) / 255);
}

// Scales 0..255 to 0..15 with rounding: 128 gives 2047 / 255 = 8, and 255 gives 15.
std::uint16_t to4Bits(std::uint8_t channel) { return static_cast<std::uint16_t>((channel * 15 + 127) / 255); }

bool fitsIn4Bits(const std::vector<std::uint8_t>& rgba) {
    for (std::uint8_t channel : rgba) {
        // A 4-bit value n expands to n * 17, so only multiples of 17 survive packing unchanged.
        if (channel % 17 != 0) return false;
    }
    return true;
}

std::vector<std::uint8_t> packRgba4444(const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out(rgba.size() / 2);
    for (std::size_t texel = 0; texel < rgba.size() / 4; ++texel) {
        const std::uint8_t* p = &rgba[texel * 4];
        // Red takes the top four bits and alpha the lowest, so opaque red is 0xF00F. The word is
        // stored in the machine's byte order; alphaAt and getPixel read it back the same way.
        const auto word = static_cast<std::uint16_t>(to4Bits(p[0]) << 12 | to4Bits(p[1]) << 8 |
                                                     to4Bits(p[2]) << 4 | to4Bits(p[3]));
        std::memcpy(&out[texel * 2], &word, sizeof word);
    }
    return out;
}

// The texel that every texel of RGBA8888 `data` is; none when two differ (most textures differ
// within their first rows, so the scan is short for them).
std::optional<std::array<std::uint8_t, 4>> commonTexel(std::span<const std::uint8_t> data) {
    if (data.size() < 4) return std::nullopt;
    std::array<std::uint8_t, 4> first{};
    std::memcpy(first.data(), data.data(), first.size());
    for (std::size_t at = 4; at < data.size(); at += 4) {
        if (std::memcmp(&data[at], first.data(), first.size()) != 0) return std::nullopt;
    }
    return first;
}

}  // namespace

void Texture2D::setDefaultPixelFormat(PixelFormat format) { g_defaultFormat = format; }
PixelFormat Texture2D::getDefaultPixelFormat() { return g_defaultFormat; }

Texture2D* Texture2D::createWithImage(const Image& image) {
    return createWithImage(image, getDefaultPixelFormat());
}

Texture2D* Texture2D::createWithImage(const Image& image, PixelFormat format) {
    // The copy is needed because the overload for temporaries consumes the pixels; passing a
    // temporary also selects that overload instead of calling this one again.
    return createWithImage(Image(image), format);
}

namespace {

// Straight-alpha RGBA to the stored form: premultiplied, packed to 16 bits when `format` says
// so (Auto settles on one, written back).
std::vector<std::uint8_t> storedPixels(std::vector<std::uint8_t>&& rgba, PixelFormat& format) {
    // Colours are multiplied before the format is chosen, since the 4-bit test must see the values
    // that will really be stored.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint8_t alpha = rgba[i + 3];
        rgba[i] = premultiply(rgba[i], alpha);
        rgba[i + 1] = premultiply(rgba[i + 1], alpha);
        rgba[i + 2] = premultiply(rgba[i + 2], alpha);
    }
    if (format == PixelFormat::Auto)
        format = fitsIn4Bits(rgba) ? PixelFormat::RGBA4444 : PixelFormat::RGBA8888;
    return format == PixelFormat::RGBA4444 ? packRgba4444(rgba) : std::move(rgba);
}

bool holdsPixels(const Image& image) {
    return !image.empty() && image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

}  // namespace

Texture2D* Texture2D::createWithImage(Image&& image, PixelFormat format) {
    if (!holdsPixels(image)) {
        logWarning("Texture2D: cannot make a texture of an empty picture");
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_width = image.width;
    texture->_height = image.height;
    texture->_premultiplied = true;
    // Must run before the format is stored: it replaces Auto in `format` with the one it settled
    // on, so the texture itself never holds Auto.
    texture->_data = storedPixels(std::move(image.pixels), format);
    texture->_format = format;
    texture->autorelease();
    return texture;
}

// The pixels are stored as given; `premultiplied` only records what they already are and converts
// nothing.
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
    // A large canvas of one colour is kept as that colour until something needs its pixels (its
    // upload, for one): the copy is made only for as long as that takes.
    if (rgba.size() >= kFillReleaseBytes) texture->_fill = commonTexel(rgba);
    if (!texture->_fill) texture->_data.assign(rgba.begin(), rgba.end());
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() { releaseGpuTexture(_gpu); }

const std::vector<std::uint8_t>& Texture2D::getData() const {
    // Empty data with a fill or a source means the pixels were put aside, so they are rebuilt
    // inside this const call. The reference is to the member itself: a later release empties it
    // under the caller.
    if (_data.empty() && (_fill || _source)) restorePixels();
    return _data;
}

void Texture2D::releasePixelsAfterUpload() const {
    if (_data.empty()) return;
    if (!_source) {
        // Nothing to read generated pixels back from, unless they are one texel repeated. Small
        // textures (labels) are not worth the scan.
        if (_format != PixelFormat::RGBA8888 || _data.size() < kFillReleaseBytes) return;
        _fill = commonTexel(_data);
        if (_fill) std::vector<std::uint8_t>().swap(_data);
        return;
    }
    // The pixels can be read again, but opacity and visibility queries should not force that, so
    // two flags per texel are kept. They must be filled before the swap below, because alphaAt
    // reads the data.
    const std::size_t texels = static_cast<std::size_t>(_width) * _height;
    _coverage.opaque.assign(texels, false);
    _coverage.visible.assign(texels, false);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const std::uint8_t alpha = alphaAt(x, y);
            const std::size_t texel = static_cast<std::size_t>(y) * _width + x;
            _coverage.opaque[texel] = alpha == 255;
            _coverage.visible[texel] = alpha != 0;
        }
    }
    // Swapped with an empty vector: clear() would keep the allocation.
    std::vector<std::uint8_t>().swap(_data);
}

// Needs a fill or a source, which getData checks before calling.
void Texture2D::restorePixels() const {
    if (_fill) {
        _data.resize(static_cast<std::size_t>(_width) * _height * _fill->size());
        for (std::size_t at = 0; at < _data.size(); at += _fill->size())
            std::memcpy(&_data[at], _fill->data(), _fill->size());
        // The full pixels are now the only copy, so a later update cannot disagree with a leftover
        // fill.
        _fill.reset();
        return;
    }
    std::optional<Image> image = _source();
    if (image && image->width == _width && image->height == _height && holdsPixels(*image)) {
        // A local copy, since storedPixels takes the format by writable reference. It is already
        // settled, so the rebuilt data has the same layout as before.
        PixelFormat format = _format;
        _data = storedPixels(std::move(image->pixels), format);
    } else {
        logWarning("Texture2D: the %dx%d picture cannot be read again; it stays transparent", _width,
                   _height);
        // Zeros in full size, two or four bytes a texel, leave the data non-empty, so later calls
        // do not try the source again.
        _data.assign(static_cast<std::size_t>(_width) * _height * (_format == PixelFormat::RGBA4444 ? 2 : 4),
                     0);
    }
    // The flags are no longer needed once alphaAt can read the data.
    _coverage = {};
}

std::uint8_t Texture2D::alphaAt(int x, int y) const {
    const std::size_t texel = static_cast<std::size_t>(y) * _width + x;
    if (isFilled()) return (*_fill)[3];
    if (_data.empty()) {
        if (texel >= _coverage.visible.size()) return 0;
        // Released pixels give only three answers: 255 for opaque, 0 for clear, and 1 for anything
        // between. The region tests compare only with 0 and 255, so the exact alpha does not
        // matter to them.
        return _coverage.opaque[texel] ? 255 : (_coverage.visible[texel] ? 1 : 0);
    }
    if (_format == PixelFormat::RGBA4444) {
        std::uint16_t word = 0;
        std::memcpy(&word, &_data[texel * 2], sizeof word);
        // Multiplying by 17 spreads 0..15 over 0..255, so 15 becomes exactly 255 and still passes
        // the opaque test.
        return static_cast<std::uint8_t>((word & 0xF) * 17);
    }
    return _data[texel * 4 + 3];
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    if (isFilled()) return {(*_fill)[0], (*_fill)[1], (*_fill)[2], (*_fill)[3]};
    // Unlike alphaAt, this needs the exact colour, so released pixels are read from the source
    // again and stay in memory afterwards.
    const std::vector<std::uint8_t>& data = getData();
    const std::size_t texel = static_cast<std::size_t>(y) * _width + x;
    if (_format == PixelFormat::RGBA4444) {
        std::uint16_t word = 0;
        std::memcpy(&word, &data[texel * 2], sizeof word);
        const auto channel = [word](int shift) {
            return static_cast<std::uint8_t>(((word >> shift) & 0xF) * 17);
        };
        return {channel(12), channel(8), channel(4), channel(0)};
    }
    const std::uint8_t* p = &data[texel * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Texture2D::filteredRegion(int x, int y, int width, int height, std::array<int, 4>& clipped) const {
    // Grows the region by one texel on each side, for neighbours the filter can blend in, and cuts
    // it to the texture. The result is left, top, and right and bottom one past the end: x = 4
    // with width 4 gives columns 3 to 8. False means nothing is left.
    clipped = {std::max(0, x - 1), std::max(0, y - 1), std::min(_width, x + width + 1),
               std::min(_height, y + height + 1)};
    return clipped[0] < clipped[2] && clipped[1] < clipped[3];
}

bool Texture2D::isOpaqueRegion(int x, int y, int width, int height) const {
    const std::array<int, 4> region{x, y, width, height};
    for (const OpaqueAnswer& answer : _opaqueAnswers) {
        if (answer.region == region && answer.version == _version) return answer.opaque;
    }
    std::array<int, 4> area{};
    // An empty region, or a texture with neither pixels, fill nor flags, counts as not opaque.
    bool opaque = width > 0 && height > 0 && filteredRegion(x, y, width, height, area) &&
                  (!_data.empty() || isFilled() || !_coverage.opaque.empty());
    for (int row = area[1]; opaque && row < area[3]; ++row) {
        for (int column = area[0]; column < area[2]; ++column) {
            if (alphaAt(column, row) != 255) {
                opaque = false;
                break;
            }
        }
    }
    // Answers for older versions can never match again, so they are dropped as a new one is stored
    // and do not pile up.
    std::erase_if(_opaqueAnswers, [this](const OpaqueAnswer& answer) { return answer.version != _version; });
    _opaqueAnswers.push_back({region, _version, opaque});
    return opaque;
}

bool Texture2D::isClearRegion(int x, int y, int width, int height) const {
    std::array<int, 4> area{};
    // A region wholly outside the texture has nothing to show, so it counts as clear;
    // isOpaqueRegion answers false for the same region.
    if (!filteredRegion(x, y, width, height, area)) return true;
    for (int row = area[1]; row < area[3]; ++row) {
        for (int column = area[0]; column < area[2]; ++column) {
            if (alphaAt(column, row) != 0) return false;
        }
    }
    return true;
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
    // Brings back released or filled pixels before the source is dropped; in the other order the
    // texels outside the update would be lost.
    getData();
    // The pixels are no longer the source's: they stay in memory from now on.
    _source = nullptr;
    for (int row = 0; row < height; ++row) {
        std::memcpy(&_data[(static_cast<std::size_t>(y + row) * _width + x) * 4],
                    &rgba[static_cast<std::size_t>(row) * width * 4], static_cast<std::size_t>(width) * 4);
    }
    // Makes the stored opacity answers stale, since the new texels may differ in alpha.
    ++_version;
    return true;
}

void Texture2D::setFilter(TextureFilter filter) {
    // Setting the same filter again must not raise the version, which would throw away opacity
    // answers that still hold.
    if (filter == _filter) return;
    _filter = filter;
    ++_version;
}

}  // namespace engine
