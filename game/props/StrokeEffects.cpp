/*
 * Turns one strike into a sound and a few short-lived armatures. show looks up the tool's row,
 * plays its ground sound or a rock sound, checks how crowded the particle container is, and lets
 * addArmature place each effect with random position, scale and mirroring. The armatures remove
 * themselves when their movement ends, which brings the container's count down again. All
 * randomness goes through one replaceable source, so the order of draws is part of the behaviour.
 */
#include "game/props/StrokeEffects.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/armature/Armature.h"
#include "game/props/PropSound.h"
#include "game/props/Role.h"
#include "game/props/RoleArmature.h"
#include "game/props/RoleControlor.h"
#include "game/world/DigWorld.h"

namespace stroke_effects {
namespace {

// A function-local static, built on first use and shared by r and setRandomSource.
RandomSource& randomSource() {
    static RandomSource source;
    return source;
}

double r() {
    const RandomSource& source = randomSource();
    // An empty source falls back to drand48.
    return source ? source() : drand48();
}

// 1, 2 or 3.
int oneToThree() { return 1 + static_cast<int>(r() * 3.0) % 3; }

float randomSign() { return r() < 0.5 ? -1.0f : 1.0f; }

std::string numbered(const char* format, int number) {
    char text[120];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

enum class Where { Particles, MapView };

// value = base + r × spread, with a fresh r.
struct Spread {
    float base = 0.0f;
    float spread = 0.0f;
    // {-20, 40} gives values from -20 up to but not including 20. A spread of 0 draws no number,
    // so a fixed value does not shift the sequence for the draws after it.
    float draw() const { return spread == 0.0f ? base : base + static_cast<float>(r()) * spread; }
};

// The rows below fill this by position, so reordering fields or adding one in the middle changes
// the meaning of their initialisers.
struct EffectArmature {
    const char* name;
    const char* movement;
    Spread x;
    Spread y;
    Spread scale{1.0f, 0.0f};
    // x is the role's armature's own x instead.
    bool xFromArmature = false;
    // A whole number of degrees from −25 to 24.
    bool tilted = false;
    Where where = Where::Particles;
    int z = 0;
};

struct Row {
    std::function<std::string()> groundSound;
    // Children of the particle container above which no armature is added; −1 for no limit.
    int limit;
    std::vector<EffectArmature> armatures;
};

// The rows are built once, on the first call, and returned by reference. Their sound functions run
// anew for each strike.
const Row& rowOf(StrokeEffectRow row) {
    static const Row lv1{[] { return numbered("attack_dirt_%d", oneToThree()); },
                         3,
                         {{"animat_lv1_tx", "", {-20, 40}, {-15, 10}, {0.5f, 0.2f}}}};
    static const Row lv2{
        [] {
            static const char* const sounds[] = {"attack_dirt_2", "attack_dirt_3", "attack_mineral_1"};
            return std::string(sounds[static_cast<int>(r() * 3.0) % 3]);
        },
        6,
        {{"animat_lv2_tx", "", {-20, 40}, {-30, 10}, {0.8f, 0.2f}},
         {"animat_lv1_tx", "", {-20, 40}, {-15, 10}, {0.7f, 0.2f}}}};
    static const Row lv3{
        [] { return std::string("detonate"); },
        -1,
        {{"animat_lv3_tx", "1", {}, {}, {1.0f, 0.0f}, true},
         {"animat_lv3_tx", "2", {-100, 200}, {-10, -10}, {0.8f, 0.2f}, false, false, Where::MapView, 5}}};
    static const Row lv5{[] { return std::string("ak47"); },
                         6,
                         {{"animat_lv1_tx", "", {-20, 40}, {-15, 10}, {0.6f, 0.2f}},
                          {"animat_lv5_tx_02", "1", {-75, 150}, {0, 10}, {0.5f, 0.1f}, false, true}}};
    switch (row) {
        case StrokeEffectRow::LV1:
            return lv1;
        case StrokeEffectRow::LV2:
            return lv2;
        case StrokeEffectRow::LV3:
            return lv3;
        case StrokeEffectRow::LV5:
            return lv5;
    }
    // Reached for a value outside the four enumerators.
    return lv1;
}

// Draws come in the order x, y, tilt, scale, mirror; a replaced random source sees them in that
// order.
void addArmature(const EffectArmature& effect, const Role& role, engine::Node* particles) {
    engine::Node* parent = effect.where == Where::MapView ? DigWorld::get().getMapView() : particles;
    if (!parent) return;
    engine::Armature* armature = role_armature::create(effect.name);
    if (!armature) return;
    const float x =
        effect.xFromArmature && role.getArmature() ? role.getArmature()->getPositionX() : effect.x.draw();
    const float y = effect.y.draw();
    armature->setPosition(x, y);
    // For example r = 0.5 gives 25, hence a rotation of 0.
    if (effect.tilted) armature->setRotation(static_cast<float>(-25 + static_cast<int>(r() * 50.0) % 50));
    armature->setScale(effect.scale.draw());
    // Mirroring comes after setScale, which would otherwise overwrite the sign. With a drawn scale
    // of 0.6 the result is 0.6 or -0.6 across and 0.6 upwards.
    armature->setScaleX(armature->getScaleX() * randomSign());
    parent->addChild(armature, effect.z);
    role_armature::playAndAutoRemove(armature, effect.movement);
}

}  // namespace

RandomSource setRandomSource(RandomSource source) { return std::exchange(randomSource(), std::move(source)); }

void show(StrokeEffectRow which, const Role& role) {
    const Row& row = rowOf(which);
    // On rock the row's own sound function is not called. The sound is chosen and played before
    // the crowding check, so a strike is heard even when it shows nothing.
    const std::string sound =
        DigWorld::get().getIsTouchRock() ? numbered("attack_mineral_%d", oneToThree()) : row.groundSound();
    PropSound::get().playEffect(sound);
    engine::Node* particles = RoleControlor::getInstance()->getParticleContainer();
    // The check is made once per strike and is strict: with a limit of 6 and 6 children, LV2 still
    // adds both of its effects and the container reaches 8. A missing container stops the limited
    // rows; LV3 has no limit and goes on, since one of its effects belongs to the map view.
    if (row.limit >= 0 && (!particles || particles->getChildrenCount() > static_cast<std::size_t>(row.limit)))
        return;
    for (const EffectArmature& effect : row.armatures) addArmature(effect, role, particles);
}

}  // namespace stroke_effects
