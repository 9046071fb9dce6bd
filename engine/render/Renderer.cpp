#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1u;

std::uint8_t scaled(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(std::lround(channel * factor));
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void Renderer::beginFrame(const FrameSetup& setup) {
    if (_inFrame) {
        log("Renderer: beginFrame inside a frame; the frame in progress ends first");
        endFrame();
    }
    _frame = setup;
    _inFrame = true;
    _stats = {};
    _scissors.clear();
    _stencilLayers.clear();
    _maskPhase = false;
    _opacities.clear();
    _opacity = 1.0f;
    onBeginFrame(setup);
}

void Renderer::endFrame() {
    if (!_inFrame) return;
    flush();
    if (!_scissors.empty() || !_stencilLayers.empty() || !_opacities.empty()) {
        log("Renderer: a frame ended with %zu scissor, %zu stencil and %zu opacity pushes open",
            _scissors.size(), _stencilLayers.size(), _opacities.size());
        _scissors.clear();
        _stencilLayers.clear();
        applyScissor(std::nullopt);
        applyStencil({});
    }
    onEndFrame();
    _inFrame = false;
    _lastFrame = _stats;
}

void Renderer::drawQuad(const DrawState& state, const std::array<Vertex, 4>& quad) {
    static constexpr std::array<std::uint16_t, 6> kQuadIndices{0, 1, 2, 2, 1, 3};
    drawTriangles(state, quad, kQuadIndices);
}

void Renderer::drawTriangles(const DrawState& state, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices) {
    if (!_inFrame) {
        log("Renderer: a draw outside beginFrame/endFrame is ignored");
        return;
    }
    if (vertices.empty() || indices.empty()) return;
    if (vertices.size() > kMaxBatchVertices) {
        log("Renderer: a draw of %zu vertices is more than one batch holds; ignored", vertices.size());
        return;
    }
    const bool discarded = _maskPhase && !_stencilLayers.empty() && !_stencilLayers.back().clips;
    if (discarded) return;

    ++_stats.drawCalls;
    _stats.vertices += static_cast<int>(vertices.size());
    if (!(state == _batchState) || _vertices.size() + vertices.size() > kMaxBatchVertices) {
        flush();
        _batchState = state;
    }

    const auto base = static_cast<std::uint16_t>(_vertices.size());
    if (_opacity < 1.0f) {
        const bool premultiplied = state.blend != BlendMode::Straight;
        for (Vertex v : vertices) {
            if (premultiplied) {
                v.color.r = scaled(v.color.r, _opacity);
                v.color.g = scaled(v.color.g, _opacity);
                v.color.b = scaled(v.color.b, _opacity);
            }
            v.color.a = scaled(v.color.a, _opacity);
            _vertices.push_back(v);
        }
    } else {
        _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    }
    for (std::uint16_t index : indices) {
        if (index >= vertices.size()) {
            log("Renderer: index %u out of range (%zu vertices); the draw is cut short", index,
                vertices.size());
            _indices.resize(_indices.size() - _indices.size() % 3);
            return;
        }
        _indices.push_back(static_cast<std::uint16_t>(base + index));
    }
}

void Renderer::flush() {
    if (_indices.empty()) {
        _vertices.clear();
        return;
    }
    ++_stats.batches;
    submitBatch(_batchState, _vertices, _indices);
    _vertices.clear();
    _indices.clear();
}

// ---- Scissor ----------------------------------------------------------------------------------

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    const Rect pixels = _frame.designToPixel().apply(worldRect);
    const int x0 = static_cast<int>(std::floor(pixels.getMinX()));
    const int y0 = static_cast<int>(std::floor(pixels.getMinY()));
    const int x1 = static_cast<int>(std::ceil(pixels.getMaxX()));
    const int y1 = static_cast<int>(std::ceil(pixels.getMaxY()));
    PixelRect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!_scissors.empty()) rect = intersect(rect, _scissors.back());
    _scissors.push_back(rect);
    applyScissor(rect);
}

void Renderer::popScissor() {
    if (_scissors.empty()) {
        log("Renderer: popScissor without a matching push");
        return;
    }
    flush();
    _scissors.pop_back();
    applyScissor(_scissors.empty() ? std::nullopt : std::optional<PixelRect>(_scissors.back()));
}

// ---- Stencil ----------------------------------------------------------------------------------

void Renderer::beginStencilMask(float alphaThreshold) {
    flush();
    StencilLayer layer;
    const auto depth = static_cast<int>(_stencilLayers.size());
    if (depth >= kMaxStencilDepth) {
        if (std::none_of(_stencilLayers.begin(), _stencilLayers.end(),
                         [](const StencilLayer& l) { return !l.clips; })) {
            log("Renderer: clipping nested deeper than %d layers does not clip", kMaxStencilDepth);
        }
        layer.clips = false;
    } else {
        layer.bit = static_cast<std::uint8_t>(1u << depth);
    }
    _stencilLayers.push_back(layer);
    _maskPhase = true;
    if (!layer.clips) return;
    ++_stats.stencilLayers;
    StencilStage stage;
    stage.phase = StencilStage::Phase::Mask;
    stage.writeBit = layer.bit;
    stage.alphaThreshold = alphaThreshold;
    applyStencil(stage);
}

void Renderer::beginStencilContent(bool inverted) {
    if (_stencilLayers.empty() || !_maskPhase) {
        log("Renderer: beginStencilContent without beginStencilMask");
        return;
    }
    flush();
    _stencilLayers.back().inverted = inverted;
    _maskPhase = false;
    applyStencil(contentStage());
}

void Renderer::endStencil() {
    if (_stencilLayers.empty()) {
        log("Renderer: endStencil without beginStencilMask");
        return;
    }
    flush();
    _stencilLayers.pop_back();
    _maskPhase = false;
    applyStencil(contentStage());
}

StencilStage Renderer::contentStage() const {
    StencilStage stage;
    for (const StencilLayer& layer : _stencilLayers) {
        if (!layer.clips) continue;
        stage.testMask = static_cast<std::uint8_t>(stage.testMask | layer.bit);
        if (!layer.inverted) stage.ref = static_cast<std::uint8_t>(stage.ref | layer.bit);
    }
    stage.phase = stage.testMask != 0 ? StencilStage::Phase::Content : StencilStage::Phase::Off;
    return stage;
}

// ---- Opacity ----------------------------------------------------------------------------------

void Renderer::pushOpacity(float factor) {
    _opacities.push_back(_opacity);
    _opacity *= std::clamp(factor, 0.0f, 1.0f);
}

void Renderer::popOpacity() {
    if (_opacities.empty()) {
        log("Renderer: popOpacity without a matching push");
        return;
    }
    _opacity = _opacities.back();
    _opacities.pop_back();
}

std::optional<Image> Renderer::renderOffscreen(Node&, const FrameSetup&) { return std::nullopt; }

}  // namespace engine
