/*
 * Shows a rectangle of a texture, possibly trimmed or lying rotated in a sheet, as a quad in node
 * space. Changes of texture, rect or frame go through setPicture, which resets what depended on
 * the old picture, sets the content size and has updateQuad rebuild the corner positions and
 * texture coordinates. Drawing only reads those corners, so a change to the rect, offset or flips
 * must be followed by updateQuad. Two answers about the texture's pixels are cached against its
 * version: whether the rect is opaque, and which grid cells show anything.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Sprite* Sprite::make() {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create() { return make(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = make();
    sprite->setTexture(file);
    return sprite;
}

// When the image cannot be had, the sprite is still returned, without a picture, and draws
// nothing.
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = make();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file))
        sprite->setPicture(texture, rect, false, {}, rect.size);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = make();
    sprite->setTexture(texture);
    return sprite;
}

// `rect.size` is that of the upright picture even when `rotated`; updateQuad swaps the sides when
// it reads the sheet.
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = make();
    if (texture) sprite->setPicture(texture, rect, rotated, {}, rect.size);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = make();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = make();
    sprite->setSpriteFrame(name);
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    _frame.reset();
    if (texture == nullptr) {
        setPicture(nullptr, {}, false, {}, {});
        return;
    }
    const Size size = texture->getContentSize();
    setPicture(texture, {0, 0, size.width, size.height}, false, {}, size);
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImage(file)); }

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Keeps the texture but drops the trim offset and the current frame. Without a texture the rect is
// not remembered, since setPicture stores an empty one.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    setPicture(_texture.get(), rect, rotated, {}, untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        _frame.reset();
        setPicture(nullptr, {}, false, {}, {});
        return;
    }
    // setPicture lets go of _frame, which may be the last reference to this very frame while its
    // values are still being read. The local reference keeps it alive, and is moved into _frame
    // only afterwards because setPicture would clear it.
    RefPtr<SpriteFrame> keep(frame);
    setPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
               frame->getOriginalSize());
    _frame = std::move(keep);
}

// An unknown name is logged and leaves the sprite without a picture, not with its previous one.
void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) logWarning("Sprite: no sprite frame named '%s'", frameName.c_str());
    setSpriteFrame(frame);
}

void Sprite::setPicture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& untrimmed) {
    _texture = texture;
    // Forgets the opacity answer of the old rect, so that drawnBlend asks the texture again.
    _opaqueVersion = 0;
    _frame.reset();
    _rect = texture ? rect : Rect();
    _rotated = texture && rotated;
    _offset = texture ? offset : Vec2();
    // Until setBlendMode is called, the blend follows the alpha form of each new texture.
    if (!_blendSet) {
        _blend =
            !texture || texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Straight;
    }
    // The size must be set first: updateQuad centres the quad in the content size.
    setContentSize(texture ? untrimmed : Size());
    updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == _flippedX) return;
    _flippedX = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == _flippedY) return;
    _flippedY = flipped;
    updateQuad();
}

void Sprite::setBlendMode(BlendMode blend) {
    // From here on new pictures leave the blend alone, and drawnBlend no longer replaces it with
    // Opaque.
    _blendSet = true;
    _blend = blend;
}

// Centres the trimmed rect in the untrimmed size and shifts it by the offset, which a flip
// mirrors. A 60 × 40 rect in 100 × 80 with offset (5, -10) covers x 25 to 85 and y 10 to 50;
// flipped in x it covers 15 to 75.
void Sprite::updateQuad() {
    enum Corner { kBottomLeft, kBottomRight, kTopLeft, kTopRight };
    const Size untrimmed = getContentSize();
    const float ox = _flippedX ? -_offset.x : _offset.x;
    const float oy = _flippedY ? -_offset.y : _offset.y;
    const float x0 = (untrimmed.width - _rect.size.width) * 0.5f + ox;
    const float y0 = (untrimmed.height - _rect.size.height) * 0.5f + oy;
    const float x1 = x0 + _rect.size.width;
    const float y1 = y0 + _rect.size.height;
    _positions = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}};

    if (!_texture) {
        _texCoords = {};
        return;
    }
    // Texel corners of the upright picture; a rotated one lies turned clockwise in the sheet,
    // so its top edge runs down the region's right side.
    const float rx = _rect.origin.x;
    const float ry = _rect.origin.y;
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    std::array<Vec2, 4> texels;
    // The region in the sheet is h wide and w high. A rotated 30 × 50 rect at (10, 20) covers x 10
    // to 60 and y 20 to 50, with the picture's top left at (60, 20).
    if (_rotated) {
        texels[kTopLeft] = {rx + h, ry};
        texels[kTopRight] = {rx + h, ry + w};
        texels[kBottomLeft] = {rx, ry};
        texels[kBottomRight] = {rx, ry + w};
    } else {
        texels[kTopLeft] = {rx, ry};
        texels[kTopRight] = {rx + w, ry};
        texels[kBottomLeft] = {rx, ry + h};
        texels[kBottomRight] = {rx + w, ry + h};
    }
    // Flips exchange texels between the upright corners and leave the positions' order alone, so
    // they work the same for rotated pictures.
    if (_flippedX) {
        std::swap(texels[kBottomLeft], texels[kBottomRight]);
        std::swap(texels[kTopLeft], texels[kTopRight]);
    }
    if (_flippedY) {
        std::swap(texels[kBottomLeft], texels[kTopLeft]);
        std::swap(texels[kBottomRight], texels[kTopRight]);
    }
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    for (std::size_t i = 0; i < 4; ++i) _texCoords[i] = {texels[i].x / tw, texels[i].y / th};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    DrawState state;
    state.texture = _texture.get();
    state.program = _program;
    state.blend = drawnBlend(renderer);
    // The counts must match what the drawing path below would submit: one quad, or one for each
    // run of visible cells and nothing when there are none.
    if (!renderer.needsVertices()) {
        if (!_skipsClearCells) {
            renderer.countQuads(state, 1);
        } else if (const std::size_t runs = visibleCellRuns().size(); runs > 0) {
            renderer.countQuads(state, runs);
        }
        renderer.noteDrawnNode();
        return;
    }
    const Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(), _blend);
    if (_skipsClearCells) {
        drawVisibleCells(renderer, state, nodeToWorld, color);
    } else {
        std::array<Vertex, 4> quad;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 p = nodeToWorld.apply(_positions[i]);
            quad[i] = {p.x, p.y, _texCoords[i].x, _texCoords[i].y, color};
        }
        renderer.drawQuad(state, quad);
    }
    renderer.noteDrawnNode();
}

void Sprite::setSkipsClearCells(bool skips) { _skipsClearCells = skips; }

namespace {

// Cells on each side of the quad. A row holds at most 8 separate runs, so there are at most 128
// runs and 512 vertices, well within 16-bit indices.
constexpr int kClearCellGrid = 16;

// A point of the quad at (s, t) of its width and height (bottom-left origin): the quad is a
// parallelogram both in node space and in the texture, so this is exact for both.
Vec2 quadPoint(const std::array<Vec2, 4>& corners, float s, float t) {
    const Vec2& origin = corners[0];
    return origin + (corners[1] - origin) * s + (corners[2] - origin) * t;
}

}  // namespace

// Needs a texture, which draw has checked. The runs are rebuilt when the texture, its version or
// the texture coordinates differ; the last covers changes of rect, rotation and flips.
const std::vector<Sprite::CellRun>& Sprite::visibleCellRuns() {
    if (_cellRunsTexture == _texture.get() && _cellRunsVersion == _texture->getVersion() &&
        _cellRunsTexCoords == _texCoords) {
        return _cellRuns;
    }
    _cellRuns.clear();
    const float tw = static_cast<float>(_texture->getPixelsWide());
    const float th = static_cast<float>(_texture->getPixelsHigh());
    const auto cellShows = [&](int column, int row) {
        // The box starts inverted so that the first corner sets it. Minimum and maximum are taken
        // over all four corners because rotation and flips change which one is lowest.
        float minX = tw, minY = th, maxX = 0.0f, maxY = 0.0f;
        for (const auto& [s, t] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            const Vec2 uv = quadPoint(_texCoords, static_cast<float>(column + s) / kClearCellGrid,
                                      static_cast<float>(row + t) / kClearCellGrid);
            minX = std::min(minX, uv.x * tw);
            maxX = std::max(maxX, uv.x * tw);
            minY = std::min(minY, uv.y * th);
            maxY = std::max(maxY, uv.y * th);
        }
        // The texture adds the texel on every side that linear filtering reaches.
        const int x0 = static_cast<int>(std::floor(minX));
        // Rounding outwards takes in partly covered texels: a cell from 10.4 to 14.2 is tested as
        // 5 texels from 10.
        const int y0 = static_cast<int>(std::floor(minY));
        return !_texture->isClearRegion(x0, y0, static_cast<int>(std::ceil(maxX)) - x0,
                                        static_cast<int>(std::ceil(maxY)) - y0);
    };
    for (int row = 0; row < kClearCellGrid; ++row) {
        // Joins neighbouring visible cells into one run whose end is exclusive: with cells 3, 4, 5
        // and 9 showing, the row gives 3 to 6 and 9 to 10.
        for (int column = 0; column < kClearCellGrid;) {
            if (!cellShows(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < kClearCellGrid && cellShows(column, row)) ++column;
            _cellRuns.push_back({row, first, column});
        }
    }
    _cellRunsTexture = _texture.get();
    _cellRunsVersion = _texture->getVersion();
    _cellRunsTexCoords = _texCoords;
    return _cellRuns;
}

void Sprite::drawVisibleCells(Renderer& renderer, const DrawState& state, const AffineTransform& nodeToWorld,
                              const Color4B& color) {
    const std::vector<CellRun>& runs = visibleCellRuns();
    if (runs.empty()) return;
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(runs.size() * 4);
    indices.reserve(runs.size() * 6);
    for (const CellRun& run : runs) {
        const auto base = static_cast<std::uint16_t>(vertices.size());
        // Corners go bottom left, bottom right, top left, top right, as in updateQuad; the index
        // pattern below relies on that order.
        for (const auto& [column, row] :
             {std::pair{run.first, run.row}, std::pair{run.end, run.row}, std::pair{run.first, run.row + 1},
              std::pair{run.end, run.row + 1}}) {
            const float s = static_cast<float>(column) / kClearCellGrid;
            const float t = static_cast<float>(row) / kClearCellGrid;
            const Vec2 p = nodeToWorld.apply(quadPoint(_positions, s, t));
            const Vec2 uv = quadPoint(_texCoords, s, t);
            vertices.push_back({p.x, p.y, uv.x, uv.y, color});
        }
        for (const std::uint16_t corner : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<std::uint16_t>(base + corner));
    }
    renderer.drawTriangles(state, vertices, indices);
}

// Opaque is chosen only where blending could not show: a premultiplied picture with the default
// program, full opacity on node and renderer, and no opaque-looking guess, since the texture is
// asked about the whole rect. The answer is kept until the texture's version changes or setPicture
// resets it.
BlendMode Sprite::drawnBlend(const Renderer& renderer) const {
    if (_blendSet || _blend != BlendMode::Premultiplied || _program != ShaderProgram::Default ||
        getDisplayedOpacity() != 255 || renderer.currentOpacity() < 1.0f) {
        return _blend;
    }
    if (_opaqueVersion == _texture->getVersion()) return _opaque ? BlendMode::Opaque : _blend;
    const auto x = static_cast<int>(std::floor(_rect.origin.x));
    const auto y = static_cast<int>(std::floor(_rect.origin.y));
    // A rotated rect takes up its height across the sheet and its width down it.
    const float w = _rotated ? _rect.size.height : _rect.size.width;
    const float h = _rotated ? _rect.size.width : _rect.size.height;
    const auto right = static_cast<int>(std::ceil(_rect.origin.x + w));
    const auto bottom = static_cast<int>(std::ceil(_rect.origin.y + h));
    _opaque = _texture->isOpaqueRegion(x, y, right - x, bottom - y);
    _opaqueVersion = _texture->getVersion();
    return _opaque ? BlendMode::Opaque : _blend;
}

}  // namespace engine
