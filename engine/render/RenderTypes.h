// What nodes hand to a renderer: vertices, the state a batch shares, the frame's projection and
// the counters every renderer keeps.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace engine {

class Texture2D;

// One vertex in world (design) coordinates. Colours are premultiplied by alpha whenever the
// batch uses BlendMode::Premultiplied or BlendMode::Additive (every texture we load is).
struct Vertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;  // texture coordinates, v = 0 at the image's top row
    Color4B color;
};

enum class BlendMode : std::uint8_t {
    Premultiplied,  // ONE, ONE_MINUS_SRC_ALPHA
    Straight,       // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    Additive,       // ONE, ONE (premultiplied sources: glows, sparks)
    Opaque,         // no blending
};

// Shader programs. Every one multiplies the texture by the vertex colour; their uniforms are
// documented in engine/render/ShaderSources.h.
enum class ShaderProgram : std::uint8_t {
    Default,    // texture x colour
    Grayscale,  // luminance of texture x colour (disabled buttons)
    TextFill,   // glyph atlas: fill coverage in the red channel
    TextOutline,
    TextShadow,
};

// Everything that must be equal for two draws to share a batch.
struct DrawState {
    const Texture2D* texture = nullptr;  // null: a white texel
    ShaderProgram program = ShaderProgram::Default;
    BlendMode blend = BlendMode::Premultiplied;

    Color4F effectColor{0.0f, 0.0f, 0.0f, 0.0f};
    // TextShadow: the blur's tap spacing in texture coordinates (0, 0: a sharp shadow).
    Vec2 blurStep;

    bool operator==(const DrawState&) const = default;
};

// What every draw of a batch shares beyond its state, for renderers that draw such batches more
// cheaply (a prepared index buffer, a colour set once instead of at every vertex).
struct BatchShape {
    // Every draw was a quad: the indices run 0 1 2 2 1 3, 4 5 6 6 5 7, ... from the first vertex.
    bool quads = true;
    // The colour every vertex has, when they all have the same one.
    std::optional<Color4B> color;
};

// Where the design area lands in the window: pixel = design * scale + offset (y up, origin at
// the lower-left pixel).
struct FrameSetup {
    int pixelWidth = 0;
    int pixelHeight = 0;
    float scale = 1.0f;
    Vec2 offset;
    Color4F clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // A frame shown inside a larger window (a phone's screen in a desktop window): the window's
    // size in pixels and the frame's lower-left pixel in it; the rest of the window is filled with
    // `marginColor`. A zero window size: the frame is the whole window.
    int windowWidth = 0;
    int windowHeight = 0;
    int frameX = 0;
    int frameY = 0;
    Color4F marginColor{0.0f, 0.0f, 0.0f, 1.0f};

    bool isInsideWindow() const { return windowWidth > 0 && windowHeight > 0; }

    AffineTransform designToPixel() const { return {scale, 0, 0, scale, offset.x, offset.y}; }
};

// A node's displayed colour and opacity as a vertex colour for the blend mode (premultiplied for
// every mode but Straight).
constexpr Color4B vertexColor(const Color3B& color, std::uint8_t opacity, BlendMode blend) {
    if (blend == BlendMode::Straight) return {color, opacity};
    const auto times = [opacity](std::uint8_t c) {
        return static_cast<std::uint8_t>((c * opacity + 127) / 255);
    };
    return {times(color.r), times(color.g), times(color.b), opacity};
}

struct RenderStats {
    int drawCalls = 0;   // draw requests from nodes (quads, triangle lists)
    int batches = 0;     // what reached the GPU after merging (one draw each)
    int drawnNodes = 0;  // nodes that emitted something
    int vertices = 0;
    int stencilLayers = 0;  // clipping masks drawn
    // Window pixels covered by the frame's colour draws (inside the window, before scissor and
    // stencil tests), blended or not: what the GPU's fill costs follow. Measured only when the
    // renderer is asked to (Renderer::setCountsFill).
    double blendedPixels = 0.0;
    double opaquePixels = 0.0;
};

}  // namespace engine
