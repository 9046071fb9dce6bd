// Particle emitters in gravity mode, from our particle property lists (docs/formats.md) or from
// a configuration in code. Particles live free in the world, relative to the parent, or grouped
// with the emitter.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class PlistValue;

class ParticleSystem : public Node {
public:
    // Free: emitted particles stay where they are in the world when the emitter moves.
    // Relative: they move with the emitter's parent, not with the emitter.
    // Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };

    // Our effects use a few dozen; a file asking for more (up to billions) gets this many.
    static constexpr int kMaxParticles = 10000;

    // Angles in degrees (0 = right, counter-clockwise), times in seconds, sizes in units.
    struct Config {
        int totalParticles = 100;
        float duration = -1.0f;     // emitting time; negative: for ever
        float emissionRate = 0.0f;  // particles a second; 0: totalParticles / life
        float life = 1.0f, lifeVariance = 0.0f;
        float angle = 90.0f, angleVariance = 0.0f;
        float speed = 100.0f, speedVariance = 0.0f;
        Vec2 gravity;
        float radialAcceleration = 0.0f, radialAccelerationVariance = 0.0f;
        float tangentialAcceleration = 0.0f, tangentialAccelerationVariance = 0.0f;
        Vec2 sourcePositionVariance;
        float startSize = 16.0f, startSizeVariance = 0.0f;
        float endSize = -1.0f, endSizeVariance = 0.0f;  // negative: the start size
        float startSpin = 0.0f, startSpinVariance = 0.0f;
        float endSpin = 0.0f, endSpinVariance = 0.0f;
        Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
        Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
        bool additive = false;
        std::string textureFile;  // empty: a soft round dot

        // Reads the keys of a particle property list; absent keys keep their defaults.
        static Config fromPropertyList(const PlistValue& root);
    };

    // Autoreleased. From a particle property list; null (logged, naming the file) when it
    // cannot be read. A missing texture leaves an emitter that draws nothing.
    static ParticleSystem* create(const std::string& plist);
    static ParticleSystem* createWithConfig(const Config& config);

    const Config& getConfig() const { return _config; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Removes the emitter from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    // The random sequence restarts from `seed` (runs with one seed are identical).
    void setSeed(std::uint32_t seed) { _random.seed(seed); }

    // Starts emitting again from nothing.
    void resetSystem();
    // Stops emitting; living particles finish their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    std::size_t getParticleCount() const { return _particles.size(); }
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;       // from the emission point
        Vec2 emissionPoint;  // world (free), parent (relative) or zero (grouped)
        Vec2 velocity;
        float radialAcceleration = 0, tangentialAcceleration = 0;
        Color4F color, colorPerSecond;
        float size = 0, sizePerSecond = 0;
        float rotation = 0, rotationPerSecond = 0;
        float timeToLive = 0;
    };

    bool initWithConfig(const Config& config);
    void emit();
    float random11();

    Config _config;
    RefPtr<Texture2D> _texture;
    PositionType _positionType = PositionType::Free;
    bool _autoRemoveOnFinish = false;
    bool _active = true;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    std::vector<Particle> _particles;
    std::mt19937 _random{1};
};

}  // namespace engine
