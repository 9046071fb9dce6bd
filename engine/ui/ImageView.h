// A widget showing one picture: a file or a sprite-sheet frame, drawn by an inner sprite.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

enum class TextureResType {
    Local,  // a picture file
    Plist,  // a frame of a loaded sprite sheet
};

class ImageView : public Widget {
public:
    // Autoreleased; an empty name gives an empty image.
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    bool init() override;

    // A missing picture leaves the image empty (logged by the sprite).
    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    const std::string& getTextureName() const { return _textureName; }
    TextureResType getTextureType() const { return _textureType; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    Node* getVirtualRenderer() override { return _sprite.get(); }
    Size getVirtualRendererSize() const override { return _sprite->getContentSize(); }

protected:
    ImageView() = default;
    Widget* createCloneInstance() const override { return ImageView::create(); }
    void copySpecialProperties(const Widget& model) override;
    bool isCloneableChild(const Node* child) const override { return child != _sprite.get(); }

private:
    // Size follows the picture when adaptation is ignored; otherwise the picture stretches.
    void layoutSprite();

    RefPtr<Sprite> _sprite;
    std::string _textureName;
    TextureResType _textureType = TextureResType::Local;
};

}  // namespace engine
