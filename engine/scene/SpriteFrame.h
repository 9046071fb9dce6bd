// A picture inside a texture: its rectangle, whether the sheet stores it turned, and where the
// trimmed rectangle sits in the untrimmed original.
#pragma once

#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect` in texels from the texture's top-left corner, in the frame's upright size; a rotated
    // frame occupies rect.height x rect.width in the sheet, turned 90 degrees clockwise.
    // `offset` moves the trimmed rectangle's centre from the original's centre (y up).
    // Autoreleased; null without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // Loads the texture through the cache; null (logged) when it cannot.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
