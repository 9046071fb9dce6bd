/*
 * Draws one picture as three sprites, the plain file and its dark and light variants, whose file
 * names are derived from the plain one. Colours go to the plain and dark sprites; the light one
 * keeps its own colour and a fixed opacity.
 */
#include "game/nodes/ColorWithLightSprite.h"

#include "engine/scene/Sprite.h"

namespace {

// Out of 255, so one fifth.
constexpr std::uint8_t kLightOpacity = 51;

// "heap_1.png" -> "heap_1_dark.png": the last four characters give way to the suffix.
std::string variant(const std::string& file, const char* suffix) {
    // Counts characters and does not look for the dot, so it suits three-letter extensions; a name
    // shorter than four characters leaves just the suffix.
    return (file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string()) + suffix;
}

}  // namespace

ColorWithLightSprite* ColorWithLightSprite::create(const std::string& file) {
    auto* sprite = new ColorWithLightSprite();
    if (!sprite->init(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ColorWithLightSprite::init(const std::string& file) {
    if (!engine::Node::init()) return false;
    _file = file;
    _base = engine::Sprite::create(file);
    _dark = engine::Sprite::create(variant(file, "_dark.png"));
    _light = engine::Sprite::create(variant(file, "_light.png"));
    addChild(_base);
    addChild(_dark);
    addChild(_light);
    _light->setOpacity(kLightOpacity);
    return true;
}

// Goes to the three sprites alike, so that they stay aligned with each other.
void ColorWithLightSprite::setAnchorPoint(const engine::Vec2& point) {
    for (engine::Sprite* sprite : {_base, _dark, _light}) {
        if (sprite) sprite->setAnchorPoint(point);
    }
}

void ColorWithLightSprite::setColor(const engine::Color3B& colour, const engine::Color3B& darkColour) {
    _base->setColor(colour);
    _dark->setColor(darkColour);
}

// Changes the pictures of the existing sprites, so the children stay the same; the new file needs
// both variants beside it.
void ColorWithLightSprite::setTexture(const std::string& file) {
    _file = file;
    _base->setTexture(file);
    _dark->setTexture(variant(file, "_dark.png"));
    _light->setTexture(variant(file, "_light.png"));
}
