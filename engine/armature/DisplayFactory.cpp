/*
 * Turns one display record into a Sprite taken from a sheet frame or an image, then applies the
 * record's own offset, rotation and scale.
 */
#include "engine/armature/DisplayFactory.h"

#include "engine/scene/Sprite.h"

namespace engine {

Node* createDisplayNode(const DisplayData& display) {
    Sprite* sprite = nullptr;
    switch (display.kind) {
        case DisplayKind::SpriteFrame:
            sprite = Sprite::createWithSpriteFrameName(display.name);
            break;
        case DisplayKind::Image:
            sprite = Sprite::create(display.name);
            break;
        case DisplayKind::Empty:
            // Leaves before the placement below, which needs a sprite.
            return nullptr;
    }
    sprite->setPosition(display.offset);
    sprite->setRotation(display.rotation);
    sprite->setScale(display.scaleX, display.scaleY);
    return sprite;
}

}  // namespace engine
