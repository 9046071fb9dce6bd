// An RGBA canvas in memory, composed from pictures by alpha comparison and turned into a
// sprite (the map builds the stencil of the hole's clipping area with it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {
struct Image;
class Sprite;
class Texture2D;
}  // namespace engine

// Which source pixels win over the canvas: Max those more opaque than the canvas, Min those
// less opaque. Any other value writes nothing.
enum class CombineAlphaMode : int { Max = 0, Min = 1 };
// AlphaOnly writes only the alpha byte (the canvas keeps its colour); any other value is All,
// which copies the whole pixel.
enum class CombineColorMode : int { AlphaOnly = 0, All = 1 };

class CombineSprite : public engine::Ref {
public:
    // Autoreleased; null only when init fails.
    static CombineSprite* create(const engine::Size& size, const engine::Color4B& color,
                                 CombineAlphaMode alphaMode, CombineColorMode colorMode);

    ~CombineSprite() override;

    // Width and height are the size truncated to whole pixels (negative sides count as 0); every
    // pixel becomes `color`. Always succeeds.
    virtual bool init(const engine::Size& size, const engine::Color4B& color, CombineAlphaMode alphaMode,
                      CombineColorMode colorMode);
    // The texture last built by getSprite (null before the first).
    virtual engine::Texture2D* getTexture() const;
    // Retains the new texture and releases the old one.
    virtual void setTexture(engine::Texture2D* texture);

    // Draws the picture with its `anchor` point at `position` (canvas points, y up), mirrored as
    // asked. Pixels falling outside the canvas are skipped.
    void appendImage(const engine::Image& image, const engine::Vec2& position, const engine::Vec2& anchor,
                     bool flipX, bool flipY);
    // A new sprite of the canvas, its texture rebuilt first when the pixels changed. Earlier
    // sprites keep the texture they were made with.
    engine::Sprite* getSprite();

    int getCanvasWidth() const { return _canvasWidth; }
    int getCanvasHeight() const { return _canvasHeight; }
    const engine::Color4B& getFillColor() const { return _fillColor; }
    CombineAlphaMode getAlphaMode() const { return _alphaMode; }
    CombineColorMode getColorMode() const { return _colorMode; }
    bool isDirty() const { return _dirty; }
    // RGBA, straight alpha, rows from top to bottom.
    const std::vector<std::uint8_t>& getPixels() const { return _pixels; }
    // The canvas pixel at column x, row y counted from the top; transparent black outside.
    engine::Color4B getPixel(int x, int y) const;

protected:
    CombineSprite() = default;

private:
    bool wins(std::uint8_t sourceAlpha, std::uint8_t canvasAlpha) const;

    engine::RefPtr<engine::Texture2D> _texture;
    int _canvasHeight = 0;
    int _canvasWidth = 0;
    engine::Color4B _fillColor;
    CombineAlphaMode _alphaMode = CombineAlphaMode::Max;
    CombineColorMode _colorMode = CombineColorMode::AlphaOnly;
    bool _dirty = false;
    std::vector<std::uint8_t> _pixels;
};
