#include "engine/scene/Sprite.h"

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

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    setPicture(_texture.get(), rect, rotated, {}, untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        _frame.reset();
        setPicture(nullptr, {}, false, {}, {});
        return;
    }
    RefPtr<SpriteFrame> keep(frame);
    setPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
               frame->getOriginalSize());
    _frame = std::move(keep);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr) log("Sprite: no sprite frame named '%s'", frameName.c_str());
    setSpriteFrame(frame);
}

void Sprite::setPicture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& untrimmed) {
    _texture = texture;
    _frame.reset();
    _rect = texture ? rect : Rect();
    _rotated = texture && rotated;
    _offset = texture ? offset : Vec2();
    if (!_blendSet) {
        _blend =
            !texture || texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Straight;
    }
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
    _blendSet = true;
    _blend = blend;
}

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
    const Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(), _blend);
    std::array<Vertex, 4> quad;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec2 p = nodeToWorld.apply(_positions[i]);
        quad[i] = {p.x, p.y, _texCoords[i].x, _texCoords[i].y, color};
    }
    DrawState state;
    state.texture = _texture.get();
    state.program = _program;
    state.blend = drawnBlend(renderer);
    renderer.drawQuad(state, quad);
    renderer.noteDrawnNode();
}

BlendMode Sprite::drawnBlend(const Renderer& renderer) const {
    if (_blendSet || _blend != BlendMode::Premultiplied || _program != ShaderProgram::Default ||
        getDisplayedOpacity() != 255 || renderer.currentOpacity() < 1.0f) {
        return _blend;
    }
    const auto x = static_cast<int>(std::floor(_rect.origin.x));
    const auto y = static_cast<int>(std::floor(_rect.origin.y));
    const float w = _rotated ? _rect.size.height : _rect.size.width;
    const float h = _rotated ? _rect.size.width : _rect.size.height;
    const auto right = static_cast<int>(std::ceil(_rect.origin.x + w));
    const auto bottom = static_cast<int>(std::ceil(_rect.origin.y + h));
    return _texture->isOpaqueRegion(x, y, right - x, bottom - y) ? BlendMode::Opaque : _blend;
}

}  // namespace engine
