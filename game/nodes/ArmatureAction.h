// Playing skeletal armatures from game code: by movement name or the first movement, and as
// one-shot effects that leave their parent when their movement ends.
#pragma once

#include <string>

namespace engine {
class Armature;
}

namespace ArmatureAction {

// "" plays the first movement. `loop` follows the armature player: -1 the movement's own
// setting, 0 once, above 0 looping. Always with the movement's own blend time. Null is ignored.
void play(engine::Armature* armature, const std::string& movement, int loop);
// When a movement completes (not when it starts or loops) the armature leaves its parent, with
// cleanup. Replaces any movement handler set before.
void setAutoRemove(engine::Armature* armature);
// Plays the movement ("" for the first) once, then removes the armature when it completes.
// Null is ignored.
void playAndAutoRemove(engine::Armature* armature, const std::string& movement);

}  // namespace ArmatureAction
