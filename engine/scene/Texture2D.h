// Textures: pixels in one of the supported formats, premultiplied alpha, and the GPU copy a
// renderer makes of them. One texel is one design unit. A texture that can read its pixels
// again (a picture file) lets them go once the GPU holds them, keeping only which texels are
// opaque and which show at all; so does a large one whose texels are all the same (a canvas
// filled with one colour), keeping that texel. Anything that needs the pixels later gets them
// back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Size.h"
#include "engine/render/GpuTexture.h"

namespace engine {

struct Image;

enum class PixelFormat : std::uint8_t {
    // RGBA4444 when every channel of the picture is exact in 4 bits (no loss), else RGBA8888.
    Auto,
    RGBA8888,
    RGBA4444,
};

enum class TextureFilter : std::uint8_t { Linear, Nearest };

class Texture2D : public Ref {
public:
    // Read when a texture is created without an explicit format. Default: Auto.
    static void setDefaultPixelFormat(PixelFormat format);
    static PixelFormat getDefaultPixelFormat();

    // From a decoded picture (straight alpha): stored premultiplied. Autoreleased; null when
    // the picture is empty.
    static Texture2D* createWithImage(const Image& image);
    static Texture2D* createWithImage(const Image& image, PixelFormat format);
    // The same, converting the picture's own pixels in place instead of copying them.
    static Texture2D* createWithImage(Image&& image, PixelFormat format);
    // From RGBA8888 pixels (top row first) whose alpha is already premultiplied or not; they are
    // stored as given, in RGBA8888. Null when the sizes disagree.
    static Texture2D* createWithPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                       bool premultiplied);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {static_cast<float>(_width), static_cast<float>(_height)}; }
    PixelFormat getPixelFormat() const { return _format; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // Stored bytes: 4 a texel (RGBA8888) or one native-endian 16-bit word RRRRGGGGBBBBAAAA.
    // Pixels let go after an upload are read back from their source first.
    const std::vector<std::uint8_t>& getData() const;
    // The stored texel as 8-bit channels (for tests and hit checks).
    Color4B getPixel(int x, int y) const;
    // True when every texel of the region, and the ring of texels around it that filtering
    // reaches into, is fully opaque: drawn at full opacity it needs no blending. Worked out once
    // per region and version.
    bool isOpaqueRegion(int x, int y, int width, int height) const;

    // Replaces a region of an RGBA8888 texture with RGBA8888 pixels (row length `width`), as
    // premultiplied as the texture is. Out-of-bounds or 4444 updates are refused with a log line.
    bool updatePixels(int x, int y, int width, int height, std::span<const std::uint8_t> rgba);

    void setFilter(TextureFilter filter);
    TextureFilter getFilter() const { return _filter; }

    // True when no texel of the region, nor of the ring of texels around it that filtering
    // reaches into, shows at all (alpha 0 everywhere): drawn, it would leave nothing.
    bool isClearRegion(int x, int y, int width, int height) const;

    // Reads the picture again, as it was made, when the pixels were let go; set by whoever made
    // the texture from a file. Without one the pixels stay in memory.
    using PixelSource = std::function<std::optional<Image>()>;
    void setPixelSource(PixelSource source) { _source = std::move(source); }
    // For renderers, once the GPU holds the current version: lets the CPU copy go when there is
    // a source to read it back from, or when it is kFillReleaseBytes or more of one texel
    // repeated. The pixels' version does not change.
    static constexpr std::size_t kFillReleaseBytes = 256 * 1024;
    void releasePixelsAfterUpload() const;
    bool hasPixelsInMemory() const { return !_data.empty(); }

    // Bumped by every change of the pixels or parameters; renderers re-upload when it moved.
    std::uint64_t getVersion() const { return _version; }
    // For renderers only.
    GpuTexture& gpuTexture() const { return _gpu; }

    ~Texture2D() override;

protected:
    Texture2D() = default;

private:
    // Which texels are opaque and which show: kept when the pixels are let go, enough for the
    // region questions above. One bit a texel each, row by row.
    struct Coverage {
        std::vector<bool> opaque;
        std::vector<bool> visible;
    };
    std::uint8_t alphaAt(int x, int y) const;
    // The region grown by the ring that filtering reaches into, clipped to the texture; false
    // when nothing of it is inside.
    bool filteredRegion(int x, int y, int width, int height, std::array<int, 4>& clipped) const;
    // Reads the pixels back from the source after a release; transparent texels (with a log
    // line) when the source fails, so that drawing goes on.
    void restorePixels() const;
    // True when the pixels were let go and are all `_fill`.
    bool isFilled() const { return _data.empty() && _fill.has_value(); }

    int _width = 0;
    int _height = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    bool _premultiplied = true;
    TextureFilter _filter = TextureFilter::Linear;
    mutable std::vector<std::uint8_t> _data;
    mutable Coverage _coverage;
    // The one texel every texel is, while pixels let go for that reason are out of memory.
    mutable std::optional<std::array<std::uint8_t, 4>> _fill;
    PixelSource _source;
    std::uint64_t _version = 1;
    mutable GpuTexture _gpu;
    struct OpaqueAnswer {
        std::array<int, 4> region;
        std::uint64_t version;
        bool opaque;
    };
    // Few regions per texture are ever asked about (a picture, or the frames of a sheet in use).
    mutable std::vector<OpaqueAnswer> _opaqueAnswers;
};

}  // namespace engine
