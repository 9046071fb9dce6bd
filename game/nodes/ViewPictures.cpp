/*
 * Small helpers for creating sprites and particle effects, deriving picture names and drawing
 * random numbers.
 */
#include "game/nodes/ViewPictures.h"

#include <cstdlib>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace view_pictures {

engine::Sprite* frameOrPicture(const std::string& name) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        return engine::Sprite::createWithSpriteFrame(frame);
    }
    return engine::Sprite::create(name);
}

// The suffix must bring its own extension: "hole.v2.png" with "_dark.png" gives
// "hole.v2_dark.png".
std::string withStem(const std::string& name, const std::string& suffix) {
    const std::size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
}

engine::ParticleSystem* addEffect(engine::Node* parent, const std::string& plist, int zOrder, float x,
                                  float y) {
    engine::ParticleSystem* effect = engine::ParticleSystem::create(plist);
    // Without a parent the effect comes back unattached and with none of the settings below.
    if (!effect || !parent) return effect;
    effect->setAutoRemoveOnFinish(true);
    effect->setPositionType(engine::ParticleSystem::PositionType::Relative);
    effect->setPosition(x, y);
    parent->addChild(effect, zOrder);
    return effect;
}

// The generator's state is shared by the whole process, and without a seed each run repeats the
// same sequence.
float random01() { return static_cast<float>(drand48()); }

}  // namespace view_pictures
