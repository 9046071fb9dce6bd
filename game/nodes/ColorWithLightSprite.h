// A picture drawn in three layers (a tinted base, a dark shade with its own tint, and a faint
// light over both), from "<name>.png", "<name>_dark.png" and "<name>_light.png".
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class ColorWithLightSprite : public engine::Node {
public:
    // Autoreleased; null when init fails.
    static ColorWithLightSprite* create(const std::string& file);
    using engine::Node::init;
    using engine::Node::setColor;

    // Anchors the three pictures, not the node.
    void setAnchorPoint(const engine::Vec2& point) override;
    // The base takes `colour`, the dark shade `darkColour`; the light keeps its own.
    void setColor(const engine::Color3B& colour, const engine::Color3B& darkColour);
    void setTexture(const std::string& file);
    virtual bool init(const std::string& file);

    // The picture last given (the base's file).
    const std::string& getFile() const { return _file; }
    engine::Sprite* getBase() const { return _base; }
    engine::Sprite* getDark() const { return _dark; }
    engine::Sprite* getLight() const { return _light; }

protected:
    ColorWithLightSprite() = default;

private:
    std::string _file;
    engine::Sprite* _base = nullptr;
    engine::Sprite* _dark = nullptr;
    engine::Sprite* _light = nullptr;
};
