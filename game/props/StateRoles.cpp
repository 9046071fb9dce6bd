/*
 * Runs the looping or chained animations of the roles that have no strike: dig is empty in all
 * three, and their movement starts in init. The swimmer also follows the current tool, recomputing
 * its speed whenever the tool changes. The falling role chains two movements through the
 * armature's completion handler.
 */
#include "game/props/StateRoles.h"

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleArmature.h"

namespace {

// Armature movements are authored at this rate.
constexpr float kAuthoredFrameRate = 60.0f;
// The bone whose display hideParachute switches off.
constexpr const char* kParachuteBone = "san";

}  // namespace

PropWater* PropWater::create(const std::string& name, int side) { return createRole<PropWater>(name, side); }

bool PropWater::init(const std::string& name, int side) {
    if (!Role::init(name, side)) return false;
    getShadow()->setVisible(false);
    role_armature::play(getArmature(), "dig", true);
    // Sets the speed for the tool already in hand; the listener below covers later changes.
    updateSwimSpeed();
    // Owned by the armature: the listener ends when the armature leaves the scene.
    events::listen(events::kBasePropChange, getArmature(), [this] { updateSwimSpeed(); });
    return true;
}

// The listener's closure holds this role but is registered under the armature, so it is removed by
// that owner before the role is gone.
PropWater::~PropWater() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(getArmature()); }

void PropWater::dig() {}

// Scheduled like the strikes of the tools, so that pending effects of this role behave alike,
// but a swimmer shows nothing.
void PropWater::showDigEffect() {
    scheduleDigEffect([] {});
}

void PropWater::updateSwimSpeed() {
    const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
    // An interval of 0 or less would make the division below meaningless, so the earlier speed is
    // kept.
    if (!tool || tool->getSwimInterval() <= 0.0f) {
        engine::logWarning("swimming: no current tool with a swimInterval above 0; the swim speed stays");
        return;
    }
    const float frames = static_cast<float>(role_armature::frameCount(getArmature(), "dig"));
    // Natural length divided by wanted length. A movement of 30 frames lasts 0.5 s at 60 frames a
    // second; with a swimInterval of 0.25 the scale is 2, and one stroke takes 0.25 s.
    role_armature::setSpeed(getArmature(), frames / kAuthoredFrameRate / tool->getSwimInterval());
}

PropFear* PropFear::create(const std::string& name, int side) { return createRole<PropFear>(name, side); }

bool PropFear::init(const std::string& name, int side) {
    if (!Role::init(name, side)) return false;
    // The cowering loop runs at double speed.
    role_armature::setSpeed(getArmature(), 2.0f);
    role_armature::play(getArmature(), "dig", true);
    return true;
}

void PropFear::dig() {}

void PropFear::showDigEffect() {}

PropDrop* PropDrop::create(const std::string& name, int side) { return createRole<PropDrop>(name, side); }

bool PropDrop::init(const std::string& name, int side) {
    if (!Role::init(name, side)) return false;
    getShadow()->setVisible(false);
    engine::Armature* armature = getArmature();
    role_armature::setSpeed(armature, 1.0f);
    role_armature::play(armature, "dig1", false);
    role_armature::setCompleteHandler(armature, [armature](const std::string& movement) {
        // The handler stays installed while "dig2" plays, so the name check keeps a later
        // completion from restarting the float.
        if (movement != "dig1") return;
        // Opening ran at full speed; floating runs at half.
        role_armature::setSpeed(armature, 0.5f);
        role_armature::play(armature, "dig2", true);
    });
    return true;
}

void PropDrop::dig() {}

void PropDrop::showDigEffect() {}

void PropDrop::hideParachute() { role_armature::hideBoneDisplay(getArmature(), kParachuteBone); }
