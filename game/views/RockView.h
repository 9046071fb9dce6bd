// The view of a rock in the hole: it reddens as its life goes, shakes harder the weaker it is
// at every stroke, and bursts when it breaks.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class RockView : public engine::Node {
public:
    // The tag of the running shake sequence.
    static constexpr int kShakeActionTag = 168;

    static RockView* create();

    // `colour` tints the rock's background (the ground's rock colour). Built while the hole
    // bottom is in water, the view stays empty.
    void initRock(const std::string& image, const engine::Color3B& colour, int index);

    virtual float getShakeTime() const { return _shakeTime; }
    virtual void setShakeTime(float seconds) { _shakeTime = seconds; }
    virtual float getShakeDistance() const { return _shakeDistance; }
    // An ongoing shake keeps its sign; a resting rock starts with −d.
    virtual void setShakeDistance(float d);
    // One step of the decaying shake: to (−s, a little jitter), then the next step at 0.7 of
    // the amplitude with the opposite sign, until it is under a pixel.
    void shakeStep();

    engine::Sprite* getRockPicture() const { return _rock; }
    engine::Sprite* getBackground() const { return _background; }

    // The tint of a life ratio: white at 1, (255, 63, 63) at 0.15 and below.
    static engine::Color3B lifeTint(float lifeRatio);

protected:
    RockView() = default;

private:
    void onShake(float lifeRatio);
    void onBreak();

    float _shakeTime = 0.0f;
    float _shakeDistance = 0.0f;
    engine::Sprite* _rock = nullptr;
    engine::Sprite* _background = nullptr;
};
