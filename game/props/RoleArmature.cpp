/*
 * Forwards armature requests from the roles and the stroke effects to the engine and to
 * ArmatureAction. The functions that reach into the armature directly accept null: they then do
 * nothing, or answer 0 for a frame count. An unknown movement or bone is treated the same way, so
 * callers need no checks of their own.
 */
#include "game/props/RoleArmature.h"

#include "engine/armature/Armature.h"
#include "game/nodes/ArmatureAction.h"

namespace role_armature {

engine::Armature* create(const std::string& name) { return engine::Armature::create(name); }

void play(engine::Armature* armature, const std::string& movement, bool loop) {
    ArmatureAction::play(armature, movement, loop ? 1 : 0);
}

void setSpeed(engine::Armature* armature, float speed) {
    if (armature) armature->getAnimation()->setSpeedScale(speed);
}

void setCompleteHandler(engine::Armature* armature,
                        std::function<void(const std::string& movement)> handler) {
    if (!armature) return;
    // Events of other types stop here. An empty handler is accepted too, so passing one silences
    // the armature without a special case.
    armature->getAnimation()->setMovementEventCallFunc(
        [handler = std::move(handler)](engine::MovementEventType type, const std::string& movement) {
            if (type == engine::MovementEventType::Complete && handler) handler(movement);
        });
}

int frameCount(const engine::Armature* armature, const std::string& movement) {
    if (!armature || !armature->getArmatureData()) return 0;
    // An unknown movement gives null data, which becomes a length of 0 below.
    const engine::MovementData* data = armature->getArmatureData()->getMovement(movement);
    return data ? data->duration : 0;
}

void hideBoneDisplay(engine::Armature* armature, const std::string& bone) {
    if (!armature) return;
    engine::Bone* found = armature->getBone(bone);
    if (!found) return;
    if (engine::Node* display = found->getDisplayRenderNode()) display->setVisible(false);
}

void playAndAutoRemove(engine::Armature* armature, const std::string& movement) {
    ArmatureAction::playAndAutoRemove(armature, movement);
}

}  // namespace role_armature
