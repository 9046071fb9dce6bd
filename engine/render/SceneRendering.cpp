/*
 * Ties the director's frame loop to a renderer. installRenderer hands the director a render
 * function that owns the renderer and works out the frame setup afresh on each call, so a changed
 * window size is picked up by the next frame. It also leaves a weak reference here, through which
 * renderNodeToImage finds the renderer for pictures drawn outside that loop.
 */
#include "engine/render/SceneRendering.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// The renderer the director draws with, for pictures drawn between frames.
std::weak_ptr<Renderer>& installedRenderer() {
    static std::weak_ptr<Renderer> renderer;
    return renderer;
}

}  // namespace

FrameSetup frameSetupFromDirector(const Color4F& clearColor) {
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const Size design = director->getDesignResolutionSize();
    const float scale = director->getContentScale();
    FrameSetup setup;
    setup.pixelWidth = static_cast<int>(std::lround(frame.width));
    setup.pixelHeight = static_cast<int>(std::lround(frame.height));
    setup.scale = scale;
    // Half the leftover on each axis, negative where the design area overflows: a 1000x600 frame
    // with a 480x320 design at scale 2 gives (20, -20), bars at the sides and 20 pixels cropped at
    // top and bottom.
    setup.offset = {(frame.width - design.width * scale) * 0.5f,
                    (frame.height - design.height * scale) * 0.5f};
    setup.clearColor = clearColor;
    return setup;
}

void renderScene(Renderer& renderer, Scene& scene, const FrameSetup& setup) {
    renderer.beginFrame(setup);
    scene.visit(renderer, AffineTransform::identity());
    renderer.endFrame();
}

void installRenderer(std::shared_ptr<Renderer> renderer, const Color4F& clearColor) {
    // Has to come before the capture below, which moves `renderer` away and would leave a null
    // pointer to register.
    setPictureRenderer(renderer);
    Director::getInstance()->setRenderFunction([renderer = std::move(renderer), clearColor](Scene& scene) {
        renderScene(*renderer, scene, frameSetupFromDirector(clearColor));
    });
}

void setPictureRenderer(const std::shared_ptr<Renderer>& renderer) { installedRenderer() = renderer; }

std::optional<Image> renderNodeToImage(Node& root, int width, int height, float scale,
                                       const Color4F& background) {
    // The locked pointer keeps the renderer alive until the picture is drawn.
    const std::shared_ptr<Renderer> renderer = installedRenderer().lock();
    if (!renderer) return std::nullopt;
    FrameSetup setup;
    setup.pixelWidth = width;
    setup.pixelHeight = height;
    setup.scale = scale;
    setup.clearColor = background;
    return renderer->renderOffscreen(root, setup);
}

}  // namespace engine
