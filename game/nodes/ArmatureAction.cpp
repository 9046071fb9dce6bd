#include "game/nodes/ArmatureAction.h"

#include "engine/armature/Armature.h"

namespace ArmatureAction {

void play(engine::Armature* armature, const std::string& movement, int loop) {
    if (!armature) return;
    if (movement.empty()) {
        armature->getAnimation()->playWithIndex(0, -1, loop);
    } else {
        armature->getAnimation()->play(movement, -1, loop);
    }
}

void setAutoRemove(engine::Armature* armature) {
    if (!armature) return;
    // The handler lives inside the armature, so the raw pointer cannot dangle; completion is only
    // reported from the armature's own step, which keeps the node alive while it removes itself.
    armature->getAnimation()->setMovementEventCallFunc(
        [armature](engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::Complete) armature->removeFromParent();
        });
}

void playAndAutoRemove(engine::Armature* armature, const std::string& movement) {
    if (!armature) return;
    play(armature, movement, 0);
    setAutoRemove(armature);
}

}  // namespace ArmatureAction
