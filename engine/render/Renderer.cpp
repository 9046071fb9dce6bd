/*
 * Merges consecutive draws of equal state into one batch and hands it to the subclass. Each draw
 * passes admitDraw, which flushes first if the draw cannot join what is pending; its vertices and
 * indices are then added behind the earlier ones, or only counted. Scissor and stencil changes
 * flush before they take effect, so pending draws go out under the state they were made in.
 * Opacity is multiplied into the vertex colours instead and needs no flush. Pushes and pops must
 * balance between beginFrame and endFrame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

// 16-bit indices reach 0 to 65535, so a batch addresses at most 65536 vertices, or 16384 quads.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1u;
constexpr std::array<std::uint16_t, 6> kQuadCorners{0, 1, 2, 2, 1, 3};

// Whether the draw is a list of quads, each of four vertices in the corner order of drawQuad:
// most draws are, and a batch of nothing else needs no index list of its own.
bool isQuadList(std::size_t vertexCount, std::span<const std::uint16_t> indices) {
    if (vertexCount % 4 != 0 || indices.size() != vertexCount / 4 * 6) return false;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // For 8 vertices and 12 indices, position 7 must hold (7 / 6) * 4 + kQuadCorners[1] = 5.
        if (indices[i] != (i / 6) * 4 + kQuadCorners[i % 6]) return false;
    }
    return true;
}

// Rounds to nearest: 255 at factor 0.5 gives 128. The factor must lie in 0 to 1 for the result to
// fit a byte.
std::uint8_t scaled(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(std::lround(channel * factor));
}

// The area of a triangle (window pixels) that lies inside the window [0, w] x [0, h]:
// the triangle clipped edge by edge, then the shoelace formula.
double areaInside(const Vec2& a, const Vec2& b, const Vec2& c, float w, float h) {
    // Each of the four cuts adds at most one corner to a convex shape, so a triangle ends with at
    // most 7 and the array has room.
    std::array<Vec2, 9> polygon{a, b, c};
    std::size_t count = 3;
    const auto clip = [&](auto inside, auto crossing) {
        std::array<Vec2, 9> out{};
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Vec2& p = polygon[i];
            const Vec2& q = polygon[(i + 1) % count];
            const bool pIn = inside(p);
            const bool qIn = inside(q);
            if (pIn) out[kept++] = p;
            // A crossing is computed only when the two ends lie on different sides of the edge, so
            // their coordinates differ and the division by that difference is not by zero.
            if (pIn != qIn) out[kept++] = crossing(p, q);
        }
        polygon = out;
        count = kept;
    };
    const auto atX = [](float x) {
        return [x](const Vec2& p, const Vec2& q) {
            const float t = (x - p.x) / (q.x - p.x);
            return Vec2{x, p.y + t * (q.y - p.y)};
        };
    };
    const auto atY = [](float y) {
        return [y](const Vec2& p, const Vec2& q) {
            const float t = (y - p.y) / (q.y - p.y);
            return Vec2{p.x + t * (q.x - p.x), y};
        };
    };
    clip([](const Vec2& p) { return p.x >= 0.0f; }, atX(0.0f));
    clip([w](const Vec2& p) { return p.x <= w; }, atX(w));
    clip([](const Vec2& p) { return p.y >= 0.0f; }, atY(0.0f));
    clip([h](const Vec2& p) { return p.y <= h; }, atY(h));
    double twice = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2& p = polygon[i];
        const Vec2& q = polygon[(i + 1) % count];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    // The sum's sign depends on the winding, so the absolute value makes both windings count
    // alike. A triangle wholly outside leaves no corners and gives 0.
    return std::abs(twice) / 2.0;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet get a zero size rather than a negative one: spans 0 to 10 and 20
    // to 30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void Renderer::beginFrame(const FrameSetup& setup) {
    if (_inFrame) {
        logWarning("Renderer: beginFrame inside a frame; the frame in progress ends first");
        endFrame();
    }
    // The pending batch needs no reset here: draws are refused outside a frame, and endFrame
    // flushes what was left.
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
    // Flushing before the check lets the last draws go out under the scissor and stencil they were
    // made with, even if those were left open.
    flush();
    if (!_scissors.empty() || !_stencilLayers.empty() || !_opacities.empty()) {
        logWarning("Renderer: a frame ended with %zu scissor, %zu stencil and %zu opacity pushes open",
                   _scissors.size(), _stencilLayers.size(), _opacities.size());
        _scissors.clear();
        _stencilLayers.clear();
        applyScissor(std::nullopt);
        applyStencil({});
    }
    onEndFrame();
    _inFrame = false;
    // Copied last, so that the batch flushed above is included in the counters.
    _lastFrame = _stats;
}

void Renderer::drawQuad(const DrawState& state, const std::array<Vertex, 4>& quad) {
    drawTriangles(state, quad, std::span<const std::uint16_t>(kQuadCorners));
}

bool Renderer::admitDraw(const DrawState& state, std::size_t vertexCount, std::size_t indexCount) {
    if (!_inFrame) {
        logWarning("Renderer: a draw outside beginFrame/endFrame is ignored");
        return false;
    }
    if (vertexCount == 0 || indexCount == 0) return false;
    if (vertexCount > kMaxBatchVertices) {
        logWarning("Renderer: a draw of %zu vertices is more than one batch holds; ignored", vertexCount);
        return false;
    }
    // The mask of a layer nested too deep has no stencil bit to write. Its draws are dropped here,
    // before they are counted, or they would appear as ordinary picture content.
    const bool discarded = _maskPhase && !_stencilLayers.empty() && !_stencilLayers.back().clips;
    if (discarded) return false;
    // A mask without an alpha test keeps every fragment of its triangles, whatever its texture
    // holds: it draws untextured, so that its texture (a canvas of the window's size) need not
    // reach the GPU, and masks of different textures share a batch.
    if (_maskPhase && !_maskTestsAlpha && state.texture != nullptr) {
        DrawState untextured = state;
        untextured.texture = nullptr;
        // The second call has a null texture, so it cannot come back here, and the batch is
        // compared by the untextured state.
        return admitDraw(untextured, vertexCount, indexCount);
    }

    ++_stats.drawCalls;
    _stats.vertices += static_cast<int>(vertexCount);
    // Carried and counted vertices share one index range, so both count towards the limit: with
    // 65534 pending, a quad would make 65538 and starts a new batch.
    if (!(state == _batchState) || _vertices.size() + _countedVertices + vertexCount > kMaxBatchVertices) {
        flush();
        _batchState = state;
    }
    return true;
}

void Renderer::countQuads(const DrawState& state, std::size_t quads) {
    if (!admitDraw(state, quads * 4, quads * 6)) return;
    // Counted vertices have no colour, so the batch has no colour in common that is known.
    _batchShape.color.reset();
    // A batch of quads alone keeps no indices. Once another shape has joined, later quads must be
    // written out too, offset by the vertices before them.
    if (!_batchShape.quads) {
        const auto base = _vertices.size() + _countedVertices;
        for (std::uint16_t index : quadListIndices(quads))
            _indices.push_back(static_cast<std::uint16_t>(base + index));
    }
    _countedVertices += quads * 4;
}

void Renderer::drawTriangles(const DrawState& state, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices) {
    if (!admitDraw(state, vertices.size(), indices.size())) return;
    // Mask draws are left out because they shape the stencil and show no colour.
    if (_countsFill && !_maskPhase) countFill(state.blend, vertices, indices);

    // Taken after admitDraw, whose flush may have emptied the batch, and before the new vertices
    // are appended, so it is the position of this draw's first vertex.
    const std::size_t base = _vertices.size() + _countedVertices;
    appendVertices(state, vertices);
    appendIndices(base, vertices.size(), indices);
}

void Renderer::countTriangles(const DrawState& state, std::size_t vertexCount,
                              std::span<const std::uint16_t> indices) {
    if (!admitDraw(state, vertexCount, indices.size())) return;
    _batchShape.color.reset();
    appendIndices(_vertices.size() + _countedVertices, vertexCount, indices);
    _countedVertices += vertexCount;
}

void Renderer::appendIndices(std::size_t base, std::size_t vertexCount,
                             std::span<const std::uint16_t> indices) {
    if (isQuadList(vertexCount, indices)) {
        if (_batchShape.quads) return;
        for (std::uint16_t index : indices) _indices.push_back(static_cast<std::uint16_t>(base + index));
        return;
    }
    // Earlier quads were only implied, so their indices must be written before this draw's. After
    // two quads the base is 8: 12 indices are filled in, and a triangle 0 1 2 becomes 8 9 10.
    spellOutQuadIndices(base);
    for (std::uint16_t index : indices) {
        if (index >= vertexCount) {
            logWarning("Renderer: index %u out of range (%zu vertices); the draw is cut short", index,
                       vertexCount);
            // Removes the started triangle. With 12 indices before this draw and its fifth one
            // bad, 16 are held and 15 remain. The draw's vertices stay in the batch, so later
            // bases still hold.
            _indices.resize(_indices.size() - _indices.size() % 3);
            return;
        }
        _indices.push_back(static_cast<std::uint16_t>(base + index));
    }
}

void Renderer::appendVertices(const DrawState& state, std::span<const Vertex> vertices) {
    const std::size_t first = _vertices.size();
    if (_opacity < 1.0f) {
        const bool premultiplied = state.blend != BlendMode::Straight;
        for (Vertex v : vertices) {
            // Premultiplied colours already contain their alpha, so they must shrink along with
            // it. Straight colours are multiplied by alpha during blending, and scaling them here
            // would apply the opacity twice.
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
    // Only the batch's first draw may set the common colour; an empty value later on means that
    // the colours differ or are unknown. admitDraw refuses empty draws, so front() exists.
    if (first == 0 && _countedVertices == 0) _batchShape.color = _vertices.front().color;
    if (!_batchShape.color) return;
    const Color4B shared = *_batchShape.color;
    // Only the new vertices are compared, after opacity was applied; the earlier ones are known to
    // match.
    for (std::size_t i = first; i < _vertices.size(); ++i) {
        if (!(_vertices[i].color == shared)) {
            _batchShape.color.reset();
            return;
        }
    }
}

void Renderer::spellOutQuadIndices(std::size_t quadVertices) {
    if (!_batchShape.quads) return;
    // From here until the next flush the batch draws from its own index list, even if only quads
    // follow.
    _batchShape.quads = false;
    const std::span<const std::uint16_t> implied = quadListIndices(quadVertices / 4);
    _indices.assign(implied.begin(), implied.end());
}

void Renderer::countFill(BlendMode blend, std::span<const Vertex> vertices,
                         std::span<const std::uint16_t> indices) {
    const AffineTransform toPixel = _frame.designToPixel();
    const auto w = static_cast<float>(_frame.pixelWidth);
    const auto h = static_cast<float>(_frame.pixelHeight);
    double covered = 0.0;
    // Each triangle is added by itself, so overlapping ones count repeatedly. A 100 x 50 quad at
    // scale 2, fully visible, adds two triangles of 10000 pixels each. The loop stops at a bad
    // index, as appendIndices does.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            break;
        const auto corner = [&](std::size_t k) {
            const Vertex& v = vertices[indices[k]];
            return toPixel.apply(Vec2{v.x, v.y});
        };
        covered += areaInside(corner(i), corner(i + 1), corner(i + 2), w, h);
    }
    (blend == BlendMode::Opaque ? _stats.opaquePixels : _stats.blendedPixels) += covered;
}

std::span<const std::uint16_t> quadListIndices(std::size_t quads) {
    // Built once, at the first call, and shared by all later ones, so the returned spans stay
    // valid. The largest entry is 16383 * 4 + 3 = 65535, which still fits.
    static const std::vector<std::uint16_t> indices = [] {
        std::vector<std::uint16_t> list(kMaxBatchVertices / 4 * 6);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = static_cast<std::uint16_t>((i / 6) * 4 + kQuadCorners[i % 6]);
        return list;
    }();
    // Requests beyond 16384 quads get the list's full length and no more.
    return std::span<const std::uint16_t>(indices).first(std::min(quads, indices.size() / 6) * 6);
}

void Renderer::flush() {
    const std::size_t vertexCount = _vertices.size() + _countedVertices;
    // Flushing an empty batch submits nothing. Neither does a batch whose draws were cut short
    // before their first whole triangle.
    const bool hasIndices = _batchShape.quads ? vertexCount >= 4 : !_indices.empty();
    if (hasIndices) {
        ++_stats.batches;
        // One counted draw is enough to make the whole batch a counted one, since its vertex list
        // would have gaps.
        if (_countedVertices == 0) {
            const std::span<const std::uint16_t> indices = _batchShape.quads
                                                               ? quadListIndices(_vertices.size() / 4)
                                                               : std::span<const std::uint16_t>(_indices);
            submitBatch(_batchState, _vertices, indices, _batchShape);
        } else {
            submitCountedBatch(_batchState, vertexCount, _batchShape);
        }
    }
    _vertices.clear();
    _countedVertices = 0;
    _indices.clear();
    // Back to quads with no known colour. The batch state is kept, so the next draw of equal state
    // joins without another flush.
    _batchShape = {};
}

// ---- Scissor ----------------------------------------------------------------------------------

void Renderer::pushScissor(const Rect& worldRect) {
    flush();
    const Rect pixels = _frame.designToPixel().apply(worldRect);
    // Rounded outwards so that partly covered pixels stay inside: 10.3 to 20.2 becomes 10 to 21, a
    // width of 11.
    const int x0 = static_cast<int>(std::floor(pixels.getMinX()));
    const int y0 = static_cast<int>(std::floor(pixels.getMinY()));
    const int x1 = static_cast<int>(std::ceil(pixels.getMaxX()));
    const int y1 = static_cast<int>(std::ceil(pixels.getMaxY()));
    PixelRect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    // The top entry is already the intersection of those below it, so one step suffices, and
    // popScissor only has to restore the entry beneath.
    if (!_scissors.empty()) rect = intersect(rect, _scissors.back());
    _scissors.push_back(rect);
    applyScissor(rect);
}

void Renderer::popScissor() {
    if (_scissors.empty()) {
        logWarning("Renderer: popScissor without a matching push");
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
        // Warns only for the outermost layer that is too deep; layers nested inside it stay quiet.
        if (std::none_of(_stencilLayers.begin(), _stencilLayers.end(),
                         [](const StencilLayer& l) { return !l.clips; })) {
            logWarning("Renderer: clipping nested deeper than %d layers does not clip", kMaxStencilDepth);
        }
        layer.clips = false;
    } else {
        // Each depth owns one bit of the 8-bit stencil: depth 0 gives 1, depth 2 gives 4, depth 7
        // gives 128.
        layer.bit = static_cast<std::uint8_t>(1u << depth);
    }
    _stencilLayers.push_back(layer);
    _maskPhase = true;
    _maskTestsAlpha = alphaThreshold < 1.0f;
    // The layer stays on the stack so that its endStencil finds a match, but the enclosing layers'
    // stencil stage remains in force.
    if (!layer.clips) return;
    ++_stats.stencilLayers;
    StencilStage stage;
    stage.phase = StencilStage::Phase::Mask;
    // The stage names only this layer's bit. The enclosing layers' bits are tested again once
    // contentStage builds the stage for the content.
    stage.writeBit = layer.bit;
    stage.alphaThreshold = alphaThreshold;
    applyStencil(stage);
}

void Renderer::beginStencilContent(bool inverted) {
    if (_stencilLayers.empty() || !_maskPhase) {
        logWarning("Renderer: beginStencilContent without beginStencilMask");
        return;
    }
    flush();
    _stencilLayers.back().inverted = inverted;
    _maskPhase = false;
    applyStencil(contentStage());
}

void Renderer::endStencil() {
    if (_stencilLayers.empty()) {
        logWarning("Renderer: endStencil without beginStencilMask");
        return;
    }
    flush();
    // Popped after the flush, so the content still pending is clipped by this layer, and before
    // contentStage, so that the new stage covers only the remaining layers.
    _stencilLayers.pop_back();
    _maskPhase = false;
    applyStencil(contentStage());
}

// Combines all clipping layers into one comparison. With bits 1 and 2 open and the second
// inverted, testMask is 3 and ref is 1: a pixel passes where the first mask was drawn and the
// second was not.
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
    // The former product is saved rather than divided out at the pop, which restores it exactly,
    // even after a factor of 0.
    _opacities.push_back(_opacity);
    _opacity *= std::clamp(factor, 0.0f, 1.0f);
}

void Renderer::popOpacity() {
    if (_opacities.empty()) {
        logWarning("Renderer: popOpacity without a matching push");
        return;
    }
    _opacity = _opacities.back();
    _opacities.pop_back();
}

std::optional<Image> Renderer::renderOffscreen(Node&, const FrameSetup&) { return std::nullopt; }

}  // namespace engine
