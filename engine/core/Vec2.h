// 2D points and vectors in node or world space (y grows upward).
#pragma once

#include <cmath>

namespace engine {

// A pair of floats with component-wise arithmetic, for points and offsets alike. The longer
// operations build on the operators: distance() is the length of a difference, and lerp() adds a
// scaled difference to the start, so (0, 0) to (10, 20) at t = 0.25 gives (2.5, 5). t is not
// clamped.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly: results that differ by rounding are unequal, as is any vector holding NaN.
    constexpr bool operator==(const Vec2& o) const = default;

    float length() const { return std::hypot(x, y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    Vec2 normalized() const {
        const float len = length();
        // A zero vector has no direction and stays zero, where dividing by its length would give
        // NaN.
        return len > 0.0f ? *this / len : Vec2{};
    }
    // Linear interpolation: t = 0 gives this point, t = 1 gives `to`.
    constexpr Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }

    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
};

constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

}  // namespace engine
