// The renderer of headless runs: draws nothing, counts everything, and (when asked) keeps the
// batches of the last frame so that tests can check what would have reached the GPU.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    struct Batch {
        DrawState state;
        StencilStage stencil;
        std::optional<PixelRect> scissor;
        std::vector<Vertex> vertices;  // empty unless recording
        std::vector<std::uint16_t> indices;
        std::size_t vertexCount = 0;
        BatchShape shape;
    };

    // Recording keeps a copy of every batch's vertices (off for benchmarks and headless runs);
    // without it nodes hand over no vertices at all unless fill is counted, and a batch's shape
    // has no colour.
    explicit NullRenderer(bool recordVertices = true)
        : Renderer(recordVertices), _recordVertices(recordVertices) {}

    // The batches of the frame in progress, or of the last one once it ended.
    const std::vector<Batch>& batches() const { return _batches; }

protected:
    void onBeginFrame(const FrameSetup&) override;
    void submitBatch(const DrawState& state, std::span<const Vertex> vertices,
                     std::span<const std::uint16_t> indices, const BatchShape& shape) override;
    void submitCountedBatch(const DrawState& state, std::size_t vertexCount,
                            const BatchShape& shape) override;
    void applyScissor(const std::optional<PixelRect>& rect) override { _scissor = rect; }
    void applyStencil(const StencilStage& stage) override { _stencil = stage; }

private:
    bool _recordVertices;
    std::vector<Batch> _batches;
    std::optional<PixelRect> _scissor;
    StencilStage _stencil;
};

}  // namespace engine
