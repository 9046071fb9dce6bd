/*
 * Emits, ages and draws short-lived textured quads described by one Config. A property list is
 * parsed into a Config, which initWithConfig brings into range before the other methods rely on
 * it. Entering the scene schedules update, which emits new particles, moves the living ones and
 * swaps out the dead; draw then turns the pool into one batch of triangles. Emission and ageing
 * are separate: stopping ends only the births, and the particles already alive run out their time.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/core/RoundToByte.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

constexpr const char* kDotKey = "engine:particle-dot";

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// A soft round dot, made once and kept by the texture cache.
Texture2D* dotTexture() {
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* texture = cache->getTextureForKey(kDotKey)) return texture;
    constexpr int kSide = 32;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Samples at pixel centres and maps them to -1..1, so the dot is symmetric: x = 0
            // gives -0.96875 and x = 31 gives 0.96875.
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            // The clamp must come before the squaring below: a corner lies about 1.37 from the
            // centre, and an unclamped -0.37 would square to a visible alpha.
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            image.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(255 * falloff * falloff)});
        }
    }
    Texture2D* texture = Texture2D::createWithImage(image, PixelFormat::RGBA8888);
    cache->addTexture(kDotKey, texture);
    return texture;
}

// A missing entry or one with fewer than two items yields the whole fallback; otherwise each item
// has its own component of the fallback as default.
Vec2 vec2(const PlistValue& root, const char* key, Vec2 fallback) {
    const PlistValue* value = root.find(key);
    if (value == nullptr || value->asArray().size() < 2) return fallback;
    const auto& items = value->asArray();
    return {static_cast<float>(items[0].asNumber(fallback.x)),
            static_cast<float>(items[1].asNumber(fallback.y))};
}

Color4F color(const PlistValue& root, const char* key, Color4F fallback) {
    const PlistValue* value = root.find(key);
    if (value == nullptr || value->asArray().size() < 4) return fallback;
    const auto& c = value->asArray();
    return {static_cast<float>(c[0].asNumber()), static_cast<float>(c[1].asNumber()),
            static_cast<float>(c[2].asNumber()), static_cast<float>(c[3].asNumber())};
}

std::uint8_t toByte(float channel) { return roundToByte(std::clamp(channel, 0.0f, 1.0f) * 255); }

// Clamped while still a double: a count past the range of int (or not a number) cannot be converted.
int particleCount(double asked) {
    // Written as a negation so that not-a-number, which fails every ordered comparison, ends up at
    // 0 together with negative counts.
    if (!(asked > 0.0)) return 0;
    if (asked > ParticleSystem::kMaxParticles) {
        logWarning("ParticleSystem: %g particles asked for; at most %d are kept", asked,
                   ParticleSystem::kMaxParticles);
    }
    return static_cast<int>(std::min(asked, static_cast<double>(ParticleSystem::kMaxParticles)));
}

}  // namespace

ParticleSystem::Config ParticleSystem::Config::fromPropertyList(const PlistValue& root) {
    Config c;
    // Reads the field as the default and then overwrites it, so a key absent from the list keeps
    // the value Config starts with.
    const auto number = [&root](const char* key, float& field) {
        field = static_cast<float>(root.number(key, field));
    };
    c.totalParticles = particleCount(root.number("totalParticles", c.totalParticles));
    number("duration", c.duration);
    number("emissionRate", c.emissionRate);
    number("life", c.life);
    number("lifeVariance", c.lifeVariance);
    number("angle", c.angle);
    number("angleVariance", c.angleVariance);
    number("speed", c.speed);
    number("speedVariance", c.speedVariance);
    c.gravity = vec2(root, "gravity", c.gravity);
    number("radialAcceleration", c.radialAcceleration);
    number("radialAccelerationVariance", c.radialAccelerationVariance);
    number("tangentialAcceleration", c.tangentialAcceleration);
    number("tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    c.sourcePositionVariance = vec2(root, "sourcePositionVariance", c.sourcePositionVariance);
    number("startSize", c.startSize);
    number("startSizeVariance", c.startSizeVariance);
    number("endSize", c.endSize);
    number("endSizeVariance", c.endSizeVariance);
    number("startSpin", c.startSpin);
    number("startSpinVariance", c.startSpinVariance);
    number("endSpin", c.endSpin);
    number("endSpinVariance", c.endSpinVariance);
    c.startColor = color(root, "startColor", c.startColor);
    c.startColorVariance = color(root, "startColorVariance", c.startColorVariance);
    c.endColor = color(root, "endColor", c.endColor);
    c.endColorVariance = color(root, "endColorVariance", c.endColorVariance);
    c.additive = root.boolean("additive", c.additive);
    c.textureFile = root.string("texture", c.textureFile);
    return c;
}

// Returns null after a warning when the text is empty or its root is not a dictionary. An empty
// file is reported in the same way as an unreadable one.
ParticleSystem* ParticleSystem::create(const std::string& plist) {
    const std::string text = FileUtils::getInstance()->getStringFromFile(plist);
    if (text.empty()) {
        logWarning("ParticleSystem: cannot find or read '%s'", plist.c_str());
        return nullptr;
    }
    std::string error;
    const auto root = parsePropertyList(text, error);
    if (!root || !root->isDict()) {
        // Parsing can succeed with a root of another type, which leaves no error text, so the
        // message supplies its own reason.
        logWarning("ParticleSystem: '%s' is not a particle property list: %s", plist.c_str(),
                   error.empty() ? "the root is no dictionary" : error.c_str());
        return nullptr;
    }
    Config config = Config::fromPropertyList(*root);
    // Textures are named next to the property list.
    if (!config.textureFile.empty()) {
        const std::size_t slash = plist.find_last_of('/');
        // "fx/fire.plist" naming "spark.png" loads "fx/spark.png". An absolute texture path, or a
        // list named without a directory, leaves the texture name as it is.
        if (slash != std::string::npos && !FileUtils::isAbsolutePath(config.textureFile)) {
            config.textureFile = plist.substr(0, slash + 1) + config.textureFile;
        }
    }
    return createWithConfig(config);
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config) {
    auto* system = new ParticleSystem();
    if (!system->initWithConfig(config)) {
        // Deleted directly because it has not been autoreleased yet; handing it to the pool before
        // init succeeded would leave the pool a dangling pointer.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithConfig(const Config& config) {
    if (!Node::init()) return false;
    _config = config;
    // A Config built in code has not passed through particleCount, so the limit is applied here as
    // well; one read from a property list is already within it and does not warn twice.
    if (_config.totalParticles > kMaxParticles) {
        logWarning("ParticleSystem: %d particles asked for; at most %d are kept", _config.totalParticles,
                   kMaxParticles);
    }
    _config.totalParticles = std::clamp(_config.totalParticles, 0, kMaxParticles);
    _config.life = std::max(0.0f, _config.life);
    // Picks the rate at which births balance deaths with a full pool: 100 particles living 2
    // seconds need 50 per second. With a life of 0 the rate stays non-positive and update emits
    // nothing.
    if (_config.emissionRate <= 0.0f && _config.life > 0.0f)
        _config.emissionRate = _config.totalParticles / _config.life;
    _texture = _config.textureFile.empty() ? dotTexture()
                                           : TextureCache::getInstance()->addImage(_config.textureFile);
    // update checks for room before each emit, so the pool stays within this capacity and
    // appending does not reallocate.
    _particles.reserve(static_cast<std::size_t>(_config.totalParticles));
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

// Scheduling belongs here rather than in init because removal with cleanup stops scheduled
// callbacks; a system added again gets its update back.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Starts emission over and drops the living particles at once; the configuration and the random
// sequence carry on unchanged.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particles.clear();
}

// Ends emission only. Living particles keep moving in update until their time is up, and the
// cleared counter leaves no part of an interval for a later restart.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0.0f;
}

// Scaled by a variance and added to a base, this spreads a value evenly about it: angle 90 with
// variance 10 gives 80 to 100.
float ParticleSystem::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random); }

// Appends one particle, or none if its lifetime comes out as zero. The caller must have checked
// for room. Start and end values are drawn now and stored as rates per second, so update needs
// only additions.
void ParticleSystem::emit() {
    const Config& c = _config;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVariance * random11());
    // Life 1 with variance 2 ranges from -1 to 3; the non-positive results are dropped here, which
    // also protects the divisions by timeToLive below.
    if (p.timeToLive <= 0.0f) return;
    p.position = {c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11()};
    // The emission point is stored in the space draw will map it from: world for Free, the
    // parent's for Relative, the node's own for Grouped. The particle's position stays an offset
    // from that point.
    switch (_positionType) {
        case PositionType::Free:
            p.emissionPoint = convertToWorldSpace(Vec2::zero());
            break;
        case PositionType::Relative:
            p.emissionPoint = getPosition();
            break;
        case PositionType::Grouped:
            p.emissionPoint = Vec2::zero();
            break;
    }
    const float angle = radians(c.angle + c.angleVariance * random11());
    const float speed = c.speed + c.speedVariance * random11();
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.radialAcceleration = c.radialAcceleration + c.radialAccelerationVariance * random11();
    p.tangentialAcceleration = c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();

    const auto varied = [this](const Color4F& base, const Color4F& variance) {
        const float r = random11(), g = random11(), b = random11(), a = random11();
        return Color4F{
            std::clamp(base.r + variance.r * r, 0.0f, 1.0f), std::clamp(base.g + variance.g * g, 0.0f, 1.0f),
            std::clamp(base.b + variance.b * b, 0.0f, 1.0f), std::clamp(base.a + variance.a * a, 0.0f, 1.0f)};
    };
    p.color = varied(c.startColor, c.startColorVariance);
    const Color4F end = varied(c.endColor, c.endColorVariance);
    p.colorPerSecond = {(end.r - p.color.r) / p.timeToLive, (end.g - p.color.g) / p.timeToLive,
                        (end.b - p.color.b) / p.timeToLive, (end.a - p.color.a) / p.timeToLive};
    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    // A negative endSize means the particle keeps its starting size, which makes the rate below
    // zero.
    const float endSize =
        c.endSize < 0.0f ? p.size : std::max(0.0f, c.endSize + c.endSizeVariance * random11());
    p.sizePerSecond = (endSize - p.size) / p.timeToLive;
    p.rotation = c.startSpin + c.startSpinVariance * random11();
    const float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotationPerSecond = (endSpin - p.rotation) / p.timeToLive;
    _particles.push_back(p);
}

// Emission comes before ageing, so a new particle already moves by dt in the frame of its birth.
void ParticleSystem::update(float dt) {
    if (_active && _config.emissionRate > 0.0f) {
        const float interval = 1.0f / _config.emissionRate;
        _emitCounter += dt;
        // At 10 per second, a dt of 0.25 emits two particles and leaves 0.05 in the counter. The
        // interval is subtracted even when emit drops its particle, so the loop ends.
        while (_emitCounter >= interval &&
               _particles.size() < static_cast<std::size_t>(_config.totalParticles)) {
            emit();
            _emitCounter -= interval;
        }
        // A full pool does not bank emissions for later.
        _emitCounter = std::min(_emitCounter, interval);
    }
    if (_active) {
        _elapsed += dt;
        // A negative duration emits without end; a duration of 0 stops after the first update,
        // whose emissions have already been made above.
        if (_config.duration >= 0.0f && _elapsed >= _config.duration) stopSystem();
    }

    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the moved particle has not been aged yet: with A dead, A B C
            // becomes C B and C is next.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        // Position is measured from the emission point, so radial points away from it and
        // tangential is a quarter turn counterclockwise: (1, 0) gives (0, 1).
        const Vec2 radial = p.position.normalized();
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + _config.gravity;
        // Velocity is updated first and the new value moves the particle; swapping the two lines
        // would change every path.
        p.velocity += acceleration * dt;
        p.position += p.velocity * dt;
        p.color = {p.color.r + p.colorPerSecond.r * dt, p.color.g + p.colorPerSecond.g * dt,
                   p.color.b + p.colorPerSecond.b * dt, p.color.a + p.colorPerSecond.a * dt};
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        p.rotation += p.rotationPerSecond * dt;
        ++i;
    }

    // Waits until the last particle has died, so a stopped system fades out before it leaves its
    // parent.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && getParent() != nullptr) {
        // Nothing of this object may be touched after this line.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _particles.empty()) return;
    const BlendMode blend = _config.additive ? BlendMode::Additive : BlendMode::Premultiplied;
    DrawState state;
    state.texture = _texture.get();
    state.blend = blend;
    // As many as one draw holds; the rest wait until older ones die.
    const std::size_t drawn = std::min(_particles.size(), std::size_t{65536 / 4});
    // Such a renderer is passed an identity transform, so only the quad count is reported, with
    // the same state and limit as a real draw.
    if (!renderer.needsVertices()) {
        renderer.countQuads(state, drawn);
        renderer.noteDrawnNode();
        return;
    }
    // The square root of the determinant gives one scale for both axes: 2 by 8 becomes 4. The
    // absolute value covers mirrored nodes, whose determinant is negative.
    const float worldScale =
        std::sqrt(std::abs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    // Where emission points live, as seen from the world.
    AffineTransform emissionToWorld = nodeToWorld;
    if (_positionType == PositionType::Free) emissionToWorld = AffineTransform::identity();
    // Undoing the node's own transform and then applying node to world leaves parent to world, the
    // space in which Relative emission points were recorded.
    if (_positionType == PositionType::Relative)
        emissionToWorld = getNodeToParentTransform().inverted().then(nodeToWorld);
    const Color4F tint(Color4B(getDisplayedColor(), getDisplayedOpacity()));

    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    vertices.reserve(drawn * 4);
    indices.reserve(drawn * 6);
    for (std::size_t i = 0; i < drawn; ++i) {
        const Particle& p = _particles[i];
        // Grouped particles follow the emitter's own transform; the others only its position.
        const Vec2 centre = _positionType == PositionType::Grouped
                                ? nodeToWorld.apply(p.position)
                                : emissionToWorld.apply(p.emissionPoint) + p.position * worldScale;
        const float half = p.size * 0.5f * worldScale;
        // Spin is in degrees clockwise, while the corner formula below turns counterclockwise,
        // hence the minus sign.
        const float angle = -radians(p.rotation);
        // Half the size is folded into both factors, so corners of -1 and 1 land at the right
        // distance: size 10 at scale 1 without spin puts them 5 units from the centre on each
        // axis.
        const float cs = std::cos(angle) * half, sn = std::sin(angle) * half;
        const Color3B rgb{toByte(p.color.r * tint.r), toByte(p.color.g * tint.g), toByte(p.color.b * tint.b)};
        const Color4B vertex = vertexColor(rgb, toByte(p.color.a * tint.a), blend);
        static constexpr std::array<Vec2, 4> kCorners{Vec2{-1, -1}, Vec2{1, -1}, Vec2{-1, 1}, Vec2{1, 1}};
        // Runs parallel to kCorners with v flipped, so the top row of the image lands on the upper
        // edge of the quad.
        static constexpr std::array<Vec2, 4> kTexCoords{Vec2{0, 1}, Vec2{1, 1}, Vec2{0, 0}, Vec2{1, 0}};
        // The limit on drawn particles keeps this in range: the last base is 65532 and its highest
        // index 65535.
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (std::size_t k = 0; k < 4; ++k) {
            const Vec2 corner = kCorners[k];
            vertices.push_back({centre.x + corner.x * cs - corner.y * sn,
                                centre.y + corner.x * sn + corner.y * cs, kTexCoords[k].x, kTexCoords[k].y,
                                vertex});
        }
        // Two triangles share the edge between corners 1 and 2, and both wind counterclockwise.
        for (std::uint16_t index : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<std::uint16_t>(base + index));
    }
    renderer.drawTriangles(state, vertices, indices);
    renderer.noteDrawnNode();
}

}  // namespace engine
