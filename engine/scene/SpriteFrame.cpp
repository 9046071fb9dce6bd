/*
 * Builds autoreleased frames, each holding a texture, a rectangle and its trimming data; both
 * shorter factories end in the five-argument one, the only place where a frame is filled in.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/scene/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (texture == nullptr) {
        logWarning("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    // A null from the cache goes on to createWithTexture, whose null check makes the result null
    // as well.
    return createWithTexture(TextureCache::getInstance()->addImage(textureFile), rect);
}

}  // namespace engine
