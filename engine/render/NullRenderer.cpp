/*
 * Keeps each submitted batch together with the stencil stage and scissor last applied, so the
 * conditions it would have been drawn under can be read back.
 */
#include "engine/render/NullRenderer.h"

namespace engine {

void NullRenderer::onBeginFrame(const FrameSetup&) {
    _batches.clear();
    _scissor.reset();
    _stencil = {};
}

void NullRenderer::submitBatch(const DrawState& state, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices, const BatchShape& shape) {
    // The vertex count is stored separately because the two lists stay empty when recording is
    // off.
    Batch batch{state, _stencil, _scissor, {}, {}, vertices.size(), shape};
    if (_recordVertices) {
        batch.vertices.assign(vertices.begin(), vertices.end());
        batch.indices.assign(indices.begin(), indices.end());
    }
    _batches.push_back(std::move(batch));
}

void NullRenderer::submitCountedBatch(const DrawState& state, std::size_t vertexCount,
                                      const BatchShape& shape) {
    _batches.push_back({state, _stencil, _scissor, {}, {}, vertexCount, shape});
}

}  // namespace engine
