// Shows part of a sprite by percentage: a bar growing from a midpoint along the axes of its
// change rate, or a radial sweep clockwise from twelve o'clock (counter-clockwise when reversed).
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Autoreleased; the sprite's picture, colour and opacity are drawn (it is not a child).
    // Anchor point: the centre. Defaults: radial, 0 %, midpoint (0.5, 0.5), change rate (1, 1).
    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    void setType(Type type);
    Type getType() const { return _type; }
    // 0 to 100; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // In fractions of the sprite: where a bar grows from, or a sweep's centre.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar: 1 on an axis makes the bar grow along it, 0 keeps it whole on that axis.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return _reverse; }

    // The shown part as triangles in fractions of the sprite (x right, y up); for tests and
    // the draw.
    const std::vector<Vec2>& getShape() const { return _shape; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    void updateShape();
    void updateBar();
    void updateRadial();

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    bool _reverse = false;
    std::vector<Vec2> _shape;  // three points a triangle
};

}  // namespace engine
