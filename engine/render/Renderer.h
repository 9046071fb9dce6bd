// The renderer interface nodes draw through: batched triangles by texture, program and blend
// mode, a scissor stack, stencil clipping layers and an opacity stack. Draw order is call order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Image.h"

namespace engine {

class Node;

// The indices of `quads` quads in drawQuad's corner order (0 1 2 2 1 3, 4 5 6 6 5 7, ...), up to
// as many as one batch holds.
std::span<const std::uint16_t> quadListIndices(std::size_t quads);

// A rectangle in window pixels (origin at the lower-left pixel).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// What the stencil test does for the draws that follow.
struct StencilStage {
    enum class Phase : std::uint8_t { Off, Mask, Content };
    Phase phase = Phase::Off;
    // Mask: the bit the mask writes (cleared first); Content: the bits that must equal `ref`.
    std::uint8_t writeBit = 0;
    std::uint8_t testMask = 0;
    std::uint8_t ref = 0;
    // Mask: fragments with alpha at or below this are discarded (1 or more: none are).
    float alphaThreshold = 1.0f;
};

class Renderer {
public:
    static constexpr int kMaxStencilDepth = 8;

    Renderer() = default;
    // `wantsVertices` false: a renderer that can do without vertices (see needsVertices).
    explicit Renderer(bool wantsVertices) : _wantsVertices(wantsVertices) {}
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A frame: the counters restart, the window is cleared. Nesting frames is an error.
    void beginFrame(const FrameSetup& setup);
    void endFrame();
    bool isInFrame() const { return _inFrame; }
    const FrameSetup& frameSetup() const { return _frame; }

    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const DrawState& state, const std::array<Vertex, 4>& quad);
    void drawTriangles(const DrawState& state, std::span<const Vertex> vertices,
                       std::span<const std::uint16_t> indices);
    // Whether draws must carry their vertices. A renderer that only counts (the null renderer
    // without recording, and not measuring fill) needs none: nodes then call countQuads instead
    // of building corners, which is most of a headless frame's cost otherwise.
    // Asked by every node drawn, so a plain flag rather than a virtual call.
    bool needsVertices() const { return _countsFill || _wantsVertices; }
    // Stands for drawQuad of `quads` quads in one draw when needsVertices() is false: the counters
    // and batches come out the same, apart from BatchShape::color, which stays unknown.
    void countQuads(const DrawState& state, std::size_t quads);
    // The same for drawTriangles of `vertexCount` vertices and these indices.
    void countTriangles(const DrawState& state, std::size_t vertexCount,
                        std::span<const std::uint16_t> indices);
    // Called by a node once per frame when it drew something.
    void noteDrawnNode() { ++_stats.drawnNodes; }

    // Draws are limited to the intersection of every pushed rectangle (world coordinates).
    void pushScissor(const Rect& worldRect);
    void popScissor();

    // A clipping layer: draws between beginStencilMask and beginStencilContent shape the mask
    // (they show nothing), draws between beginStencilContent and endStencil appear only inside
    // it (outside when inverted). Layers nest up to kMaxStencilDepth; deeper ones do not clip.
    void beginStencilMask(float alphaThreshold);
    void beginStencilContent(bool inverted);
    void endStencil();

    // Multiplies the opacity of everything drawn until the matching pop (cross-fades).
    void pushOpacity(float factor);
    void popOpacity();
    // The product of the pushed opacities (1 when none is pushed).
    float currentOpacity() const { return _opacity; }

    // Whether the frame's fill (RenderStats' pixels) is measured: it clips every triangle to the
    // window, which costs more than the drawing itself in a headless run. Off by default.
    void setCountsFill(bool counts) { _countsFill = counts; }

    // Draws `root` and its children, at the frame's scale and offset, into a picture of the frame's
    // size that is never shown (top row first). Nothing where this renderer cannot draw pictures
    // (the null renderer) or while a frame is in progress.
    virtual std::optional<Image> renderOffscreen(Node& root, const FrameSetup& setup);

    // Counters of the frame in progress, and of the last finished one.
    const RenderStats& stats() const { return _stats; }
    const RenderStats& lastFrameStats() const { return _lastFrame; }

protected:
    virtual void onBeginFrame(const FrameSetup&) {}
    virtual void onEndFrame() {}
    // One merged batch; spans are valid only during the call.
    virtual void submitBatch(const DrawState& state, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices, const BatchShape& shape) = 0;
    // A merged batch of countQuads draws (and possibly draws with vertices before the renderer
    // stopped needing them): only its size is known. Renderers that need vertices never get one.
    virtual void submitCountedBatch(const DrawState&, std::size_t /*vertexCount*/, const BatchShape&) {}
    virtual void applyScissor(const std::optional<PixelRect>&) {}
    virtual void applyStencil(const StencilStage&) {}

private:
    struct StencilLayer {
        std::uint8_t bit = 0;
        bool inverted = false;
        bool clips = true;  // false past kMaxStencilDepth
    };

    void flush();
    // The checks and counters every draw shares, and the flush when it cannot join the batch;
    // false when the draw is ignored.
    bool admitDraw(const DrawState& state, std::size_t vertexCount, std::size_t indexCount);
    void appendVertices(const DrawState& state, std::span<const Vertex> vertices);
    // The indices of a draw of `vertexCount` vertices whose first one is the batch's `base`.
    void appendIndices(std::size_t base, std::size_t vertexCount, std::span<const std::uint16_t> indices);
    // The indices of a batch that held only quads (of `quadVertices` vertices), for a draw that
    // is not one.
    void spellOutQuadIndices(std::size_t quadVertices);
    StencilStage contentStage() const;
    void countFill(BlendMode blend, std::span<const Vertex> vertices, std::span<const std::uint16_t> indices);

    FrameSetup _frame;
    bool _inFrame = false;
    RenderStats _stats;
    RenderStats _lastFrame;

    DrawState _batchState;
    BatchShape _batchShape;
    std::vector<Vertex> _vertices;
    // Vertices of the batch that were counted but not carried (countQuads).
    std::size_t _countedVertices = 0;
    // Empty while the batch holds only quads: their indices follow from the vertex count.
    std::vector<std::uint16_t> _indices;

    std::vector<PixelRect> _scissors;
    std::vector<StencilLayer> _stencilLayers;
    bool _maskPhase = false;
    // Whether the mask being drawn keeps only fragments above an alpha threshold; without that
    // its textures cannot change what it keeps.
    bool _maskTestsAlpha = false;
    std::vector<float> _opacities;
    float _opacity = 1.0f;
    bool _countsFill = false;
    bool _wantsVertices = true;
};

}  // namespace engine
