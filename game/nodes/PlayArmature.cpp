/*
 * Carries a movement name through an action sequence and starts that movement when the sequence
 * calls update. Nothing about the target is checked before then, since the node is known only once
 * the action runs.
 */
#include "game/nodes/PlayArmature.h"

#include <utility>

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "game/nodes/ArmatureAction.h"

PlayArmature* PlayArmature::create(std::string actionName) {
    auto* action = new PlayArmature();
    action->initWithActionName(std::move(actionName));
    action->autorelease();
    return action;
}

bool PlayArmature::initWithActionName(std::string actionName) {
    _actionName = std::move(actionName);
    return true;
}

PlayArmature* PlayArmature::clone() const { return create(_actionName); }

PlayArmature* PlayArmature::reverse() const { return clone(); }

void PlayArmature::update(float) {
    engine::Node* target = getTarget();
    // The cast of a null target is null too, so a missing node takes the same logged path.
    auto* armature = dynamic_cast<engine::Armature*>(target);
    if (!armature) {
        engine::logWarning("PlayArmature '%s': the node '%s' is not an armature; nothing played",
                           _actionName.c_str(), target ? target->getName().c_str() : "");
        return;
    }
    ArmatureAction::play(armature, _actionName, -1);
}
