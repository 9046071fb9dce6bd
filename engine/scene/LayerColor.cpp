/*
 * Fills the node's content rectangle with one colour, drawn as a single quad. create stores the
 * fill in the inherited size, colour and opacity, and draw reads the displayed values back, so a
 * cascading parent tints and fades the layer too.
 */
#include "engine/scene/LayerColor.h"

#include <array>

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() { return create({0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->setContentSize({width, height});
    layer->setColor(color.rgb());
    layer->setOpacity(color.a);
    layer->autorelease();
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size size = getContentSize();
    // An empty or fully transparent layer leaves before the counting as well, so it adds neither a
    // quad nor a drawn node.
    if (size.width <= 0 || size.height <= 0 || getDisplayedOpacity() == 0) return;
    DrawState state;
    state.blend = _blend;
    if (renderer.needsVertices()) {
        const Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(), _blend);
        // Corners go row by row, not around the outline.
        const std::array<Vec2, 4> corners{Vec2{0, 0}, Vec2{size.width, 0}, Vec2{0, size.height},
                                          Vec2{size.width, size.height}};
        std::array<Vertex, 4> quad;
        for (std::size_t i = 0; i < 4; ++i) {
            const Vec2 p = nodeToWorld.apply(corners[i]);
            quad[i] = {p.x, p.y, 0.5f, 0.5f, color};
        }
        renderer.drawQuad(state, quad);
    } else {
        // Without vertices, the same state and one quad are still reported, matching the drawing
        // branch.
        renderer.countQuads(state, 1);
    }
    renderer.noteDrawnNode();
}

}  // namespace engine
