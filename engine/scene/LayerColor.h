// A layer filled with one colour: its content size is the rectangle it fills.
#pragma once

#include "engine/render/RenderTypes.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Autoreleased. Without a size the layer covers the design area; the colour's alpha becomes
    // the opacity. Default colour: transparent black.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize({width, getContentSize().height}); }
    void changeHeight(float height) { setContentSize({getContentSize().width, height}); }
    void changeWidthAndHeight(float width, float height) { setContentSize({width, height}); }

    void setBlendMode(BlendMode blend) { _blend = blend; }
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;

private:
    BlendMode _blend = BlendMode::Premultiplied;
};

}  // namespace engine
