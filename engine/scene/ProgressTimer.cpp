#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Angle of `d` clockwise from straight up, in [0, 2 pi).
float clockwiseAngle(const Vec2& d) {
    float a = std::atan2(d.x, d.y);
    if (a < 0) a += kTwoPi;
    return a;
}

// Where the ray from `origin` along `d` leaves the unit square.
Vec2 exitPoint(const Vec2& origin, const Vec2& d) {
    float t = std::numeric_limits<float>::max();
    if (d.x > 1e-6f) t = std::min(t, (1.0f - origin.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -origin.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - origin.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -origin.y / d.y);
    return origin + d * t;
}

// 0, 1, 2 ... for `count` vertices, as many as a shape has (a radial one five triangles at most).
std::span<const std::uint16_t> sequentialIndices(std::size_t count) {
    static constexpr auto kIndices = [] {
        std::array<std::uint16_t, 15> list{};
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<std::uint16_t>(i);
        return list;
    }();
    return std::span<const std::uint16_t>(kIndices).first(std::min(count, kIndices.size()));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->init()) {
        delete timer;
        return nullptr;
    }
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    updateShape();
}

void ProgressTimer::setType(Type type) {
    _type = type;
    updateShape();
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
    updateShape();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
    updateShape();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
    updateShape();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    _reverse = reverse;
    updateShape();
}

void ProgressTimer::updateShape() {
    _shape.clear();
    if (_percentage <= 0.0f) return;
    if (_type == Type::Bar)
        updateBar();
    else
        updateRadial();
}

void ProgressTimer::updateBar() {
    const float alpha = _percentage / 100.0f;
    // On each axis the shown fraction shrinks with the change rate and spreads from the midpoint
    // in proportion to the room on either side.
    const auto span = [alpha](float mid, float rate) {
        const float shown = 1.0f - rate * (1.0f - alpha);
        return std::pair{mid - shown * mid, mid + shown * (1.0f - mid)};
    };
    const auto [x0, x1] = span(_midpoint.x, _barChangeRate.x);
    const auto [y0, y1] = span(_midpoint.y, _barChangeRate.y);
    _shape = {{x0, y0}, {x1, y0}, {x0, y1}, {x0, y1}, {x1, y0}, {x1, y1}};
}

void ProgressTimer::updateRadial() {
    const float sweep = kTwoPi * _percentage / 100.0f;
    // Reversed, angles run counter-clockwise: the same measure with x mirrored.
    const float sign = _reverse ? -1.0f : 1.0f;
    const Vec2 centre = _midpoint;
    // The rim runs from the top through the corners passed to where the sweep ends: six points
    // at most (a cooldown's shade changes every frame, so no allocation for them).
    std::array<std::pair<float, Vec2>, 4> corners;
    std::size_t passed = 0;
    for (const Vec2 corner : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        const Vec2 d = corner - centre;
        const float angle = clockwiseAngle({sign * d.x, d.y});
        if (!(angle > 0.0f && angle < sweep)) continue;
        // In the order the sweep passes them (no two share an angle: the centre is inside).
        std::size_t at = passed++;
        for (; at > 0 && corners[at - 1].first > angle; --at) corners[at] = corners[at - 1];
        corners[at] = {angle, corner};
    }
    std::array<Vec2, 6> rim;
    std::size_t points = 0;
    rim[points++] = {centre.x, 1.0f};
    for (std::size_t i = 0; i < passed; ++i) rim[points++] = corners[i].second;
    rim[points++] = exitPoint(centre, {sign * std::sin(sweep), std::cos(sweep)});
    for (std::size_t i = 0; i + 1 < points; ++i) {
        _shape.push_back(centre);
        _shape.push_back(rim[i]);
        _shape.push_back(rim[i + 1]);
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_sprite || !_sprite->getTexture() || _shape.empty()) return;
    const auto& pos = _sprite->getQuadPositions();
    const auto& uv = _sprite->getQuadTexCoords();
    const Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const BlendMode blend = _sprite->getBlendMode();
    DrawState state;
    state.texture = _sprite->getTexture();
    state.program = _sprite->getProgram();
    state.blend = blend;
    // The shape is a list of separate triangles: the indices count up.
    const std::span<const std::uint16_t> indices = sequentialIndices(_shape.size());
    if (!renderer.needsVertices()) {
        renderer.countTriangles(state, _shape.size(), indices);
        renderer.noteDrawnNode();
        return;
    }
    const Color3B color = multiply(getDisplayedColor(), _sprite->getColor());
    const auto opacity = static_cast<std::uint8_t>(getDisplayedOpacity() * _sprite->getOpacity() / 255);
    const Color4B vertex = vertexColor(color, opacity, blend);

    // The sprite's quad may be trimmed inside its content: map content fractions onto the quad
    // (positions and texture coordinates are both bilinear in the quad's corners).
    const float qx0 = pos[0].x / size.width, qx1 = pos[3].x / size.width;
    const float qy0 = pos[0].y / size.height, qy1 = pos[3].y / size.height;
    std::vector<Vertex> vertices;
    vertices.reserve(_shape.size());
    for (const Vec2& p : _shape) {
        const float s = qx1 > qx0 ? std::clamp((p.x - qx0) / (qx1 - qx0), 0.0f, 1.0f) : 0.0f;
        const float t = qy1 > qy0 ? std::clamp((p.y - qy0) / (qy1 - qy0), 0.0f, 1.0f) : 0.0f;
        const Vec2 local = pos[0].lerp(pos[1], s).lerp(pos[2].lerp(pos[3], s), t);
        const Vec2 texel = uv[0].lerp(uv[1], s).lerp(uv[2].lerp(uv[3], s), t);
        const Vec2 world = nodeToWorld.apply(local);
        vertices.push_back({world.x, world.y, texel.x, texel.y, vertex});
    }
    renderer.drawTriangles(state, vertices, indices);
    renderer.noteDrawnNode();
}

}  // namespace engine
