// Drawing the director's running scene with a renderer: the frame setup that maps the design
// area onto the window, and the render function a host installs.
#pragma once

#include <memory>
#include <optional>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Image.h"

namespace engine {

class Node;
class Renderer;
class Scene;

// The director's frame size and design resolution as a renderer's frame (the design area centred
// on the window, what overflows cropped equally on both sides).
FrameSetup frameSetupFromDirector(const Color4F& clearColor = {0.0f, 0.0f, 0.0f, 1.0f});

// One frame: begin, visit the scene from the design origin, end.
void renderScene(Renderer& renderer, Scene& scene, const FrameSetup& setup);

// Makes the director draw every frame with `renderer`, which the director keeps alive until
// another render function replaces it or the director resets.
void installRenderer(std::shared_ptr<Renderer> renderer,
                     const Color4F& clearColor = {0.0f, 0.0f, 0.0f, 1.0f});

// The renderer renderNodeToImage draws with (installRenderer sets it; a host that draws its
// frames itself sets it too). Not kept alive by this.
void setPictureRenderer(const std::shared_ptr<Renderer>& renderer);

// Draws `root` off-screen with the picture renderer into a picture of width x height pixels,
// `scale` pixels a unit, the node's origin at the lower-left corner, on `background`. Nothing when
// no renderer is installed or it cannot draw pictures (the null renderer of headless runs).
std::optional<Image> renderNodeToImage(Node& root, int width, int height, float scale = 1.0f,
                                       const Color4F& background = {0.0f, 0.0f, 0.0f, 1.0f});

}  // namespace engine
