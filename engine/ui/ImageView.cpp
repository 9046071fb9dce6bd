/*
 * Shows a picture through an inner sprite and keeps widget size and sprite scale in step. Loading
 * a picture, changing the size and switching the adaptation mode all end in layoutSprite.
 */
#include "engine/ui/ImageView.h"

namespace engine {

ImageView* ImageView::create() {
    auto* image = new ImageView();
    image->init();
    image->autorelease();
    return image;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* image = create();
    image->loadTexture(name, type);
    return image;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _sprite = retained(Sprite::create());
    // The qualified call attaches the sprite as a plain child, bypassing overrides of addChild.
    Node::addChild(_sprite.get());
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    _textureName = name;
    _textureType = type;
    if (name.empty()) return;
    if (type == TextureResType::Plist) {
        _sprite->setSpriteFrame(name);
    } else {
        _sprite->setTexture(name);
    }
    layoutSprite();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layoutSprite();
}

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layoutSprite();
}

void ImageView::layoutSprite() {
    // The size can be set before init has made the sprite.
    if (!_sprite) return;
    const Size picture = _sprite->getContentSize();
    if (isIgnoreContentAdaptWithSize()) {
        // Calling the base version avoids endless recursion, as this class's setContentSize calls
        // layoutSprite.
        Widget::setContentSize(picture);
        _sprite->setScale(1.0f);
    } else if (picture.width > 0 && picture.height > 0) {
        // A 100x50 picture in a 200x200 widget gets scales 2 and 4. Empty pictures are excluded to
        // avoid dividing by zero.
        _sprite->setScale(getContentSize().width / picture.width, getContentSize().height / picture.height);
    }
    _sprite->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void ImageView::copySpecialProperties(const Widget& model) {
    const auto& image = static_cast<const ImageView&>(model);
    loadTexture(image._textureName, image._textureType);
    // loadTexture may have changed the size, so the model's is put back before the final layout.
    Widget::setContentSize(image.getContentSize());
    layoutSprite();
}

}  // namespace engine
