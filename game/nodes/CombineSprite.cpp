/*
 * Composes pictures on the CPU into one RGBA byte buffer and turns it into a texture only when a
 * sprite is asked for. The canvas must be sized and filled by init before anything is drawn. Each
 * appendImage call compares source alpha with what earlier calls left on the canvas, so the order
 * of the calls matters. The dirty flag links the two halves: drawing sets it, and getSprite
 * rebuilds the texture and clears it.
 */
#include "game/nodes/CombineSprite.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kAlpha = 3;

}  // namespace

CombineSprite* CombineSprite::create(const engine::Size& size, const engine::Color4B& color,
                                     CombineAlphaMode alphaMode, CombineColorMode colorMode) {
    auto* canvas = new CombineSprite();
    if (!canvas->init(size, color, alphaMode, colorMode)) {
        canvas->release();
        return nullptr;
    }
    canvas->autorelease();
    return canvas;
}

// The texture goes with the RefPtr and the pixels with the vector.
CombineSprite::~CombineSprite() = default;

bool CombineSprite::init(const engine::Size& size, const engine::Color4B& color, CombineAlphaMode alphaMode,
                         CombineColorMode colorMode) {
    // Clamping at 0 comes before the casts to size_t below, where a negative side would turn into
    // a huge buffer size. A size of 10.9 x 4.2 gives 10 x 4 pixels and 160 bytes.
    _canvasWidth = std::max(0, static_cast<int>(size.width));
    _canvasHeight = std::max(0, static_cast<int>(size.height));
    _fillColor = color;
    _alphaMode = alphaMode;
    _colorMode = colorMode;
    _pixels.resize(static_cast<std::size_t>(_canvasWidth) * static_cast<std::size_t>(_canvasHeight) *
                   kBytesPerPixel);
    for (std::size_t i = 0; i < _pixels.size(); i += kBytesPerPixel) {
        _pixels[i] = color.r;
        _pixels[i + 1] = color.g;
        _pixels[i + 2] = color.b;
        _pixels[i + 3] = color.a;
    }
    // A repeated init must not keep showing the old picture, and the dirty flag makes even an
    // untouched canvas get its texture.
    setTexture(nullptr);
    _dirty = true;
    return true;
}

engine::Texture2D* CombineSprite::getTexture() const { return _texture.get(); }

void CombineSprite::setTexture(engine::Texture2D* texture) {
    if (_texture.get() == texture) return;
    _texture = texture;
}

// Both comparisons are strict, so on equal alpha the canvas keeps its pixel and the picture drawn
// first stays.
bool CombineSprite::wins(std::uint8_t sourceAlpha, std::uint8_t canvasAlpha) const {
    switch (_alphaMode) {
        case CombineAlphaMode::Max:
            return sourceAlpha > canvasAlpha;
        case CombineAlphaMode::Min:
            return sourceAlpha < canvasAlpha;
    }
    return false;
}

void CombineSprite::appendImage(const engine::Image& image, const engine::Vec2& position,
                                const engine::Vec2& anchor, bool flipX, bool flipY) {
    const int iw = image.width;
    const int ih = image.height;
    // The loops below index the pixels unchecked, so the byte count is verified here. A longer
    // buffer passes, and its extra bytes are never read.
    if (iw <= 0 || ih <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(iw) * static_cast<std::size_t>(ih) * kBytesPerPixel) {
        engine::logWarning(
            "CombineSprite: image of %d x %d with %zu bytes is not a whole RGBA picture; nothing drawn", iw,
            ih, image.pixels.size());
        return;
    }
    // Positions run upwards but rows run downwards, hence the subtraction from the canvas height.
    // On a canvas 100 high, a picture 20 high anchored at 0.5 and placed at y 30 has its bottom at
    // 20 and fills rows 60 to 79.
    const float left = position.x - static_cast<float>(iw) * anchor.x;
    const float bottom = position.y - static_cast<float>(ih) * anchor.y;
    // The casts truncate towards zero, so a picture across the left edge can cover one column
    // less: left -0.5 and width 10 give columns 0 to 8.
    const int firstColumn = static_cast<int>(left);
    const int endColumn = static_cast<int>(left + static_cast<float>(iw));
    const int firstRow =
        static_cast<int>(static_cast<float>(_canvasHeight) - bottom - static_cast<float>(ih));
    const int endRow = static_cast<int>(static_cast<float>(_canvasHeight) - bottom);

    const bool alphaOnly = _colorMode == CombineColorMode::AlphaOnly;
    // Canvas and source positions advance together; the shorter range ends the pass.
    for (int row = firstRow, step = 0; row < endRow && step < ih; ++row, ++step) {
        // Skipped rows still advance `step`, which keeps the visible part aligned: with firstRow
        // -3, canvas row 0 reads source row 3.
        if (row < 0 || row >= _canvasHeight) continue;
        const int sourceRow = flipY ? ih - 1 - step : step;
        for (int column = firstColumn, across = 0; column < endColumn && across < iw; ++column, ++across) {
            if (column < 0 || column >= _canvasWidth) continue;
            const int sourceColumn = flipX ? iw - 1 - across : across;
            const std::size_t from = (static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(iw) +
                                      static_cast<std::size_t>(sourceColumn)) *
                                     kBytesPerPixel;
            const std::size_t to = (static_cast<std::size_t>(row) * static_cast<std::size_t>(_canvasWidth) +
                                    static_cast<std::size_t>(column)) *
                                   kBytesPerPixel;
            if (!wins(image.pixels[from + kAlpha], _pixels[to + kAlpha])) continue;
            if (alphaOnly) {
                _pixels[to + kAlpha] = image.pixels[from + kAlpha];
            } else {
                std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(from), kBytesPerPixel,
                            _pixels.begin() + static_cast<std::ptrdiff_t>(to));
            }
        }
    }
    // Set even when no pixel won; only the rejected image above leaves the flag as it was.
    _dirty = true;
}

engine::Sprite* CombineSprite::getSprite() {
    if (_dirty) {
        engine::Texture2D* texture = engine::Texture2D::createWithPixels(
            _canvasWidth, _canvasHeight, std::span<const std::uint8_t>(_pixels), false);
        if (texture == nullptr) {
            engine::logWarning("CombineSprite: a %d x %d canvas makes no texture; the sprite is empty",
                               _canvasWidth, _canvasHeight);
        }
        // A failed build stores null and still clears the flag, so later calls return empty
        // sprites without trying again until the canvas is next drawn on or initialised.
        setTexture(texture);
        _dirty = false;
    }
    if (_texture == nullptr) return engine::Sprite::create();
    return engine::Sprite::createWithTexture(_texture.get());
}

engine::Color4B CombineSprite::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _canvasWidth || y >= _canvasHeight) return {0, 0, 0, 0};
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(_canvasWidth) + static_cast<std::size_t>(x)) *
        kBytesPerPixel;
    return {_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]};
}
