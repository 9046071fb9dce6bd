// Every call the digger roles make into the skeletal armatures, in one place: making one, playing
// a movement, its speed, the end-of-movement handler, frame counts, bone displays.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Armature;
}

namespace role_armature {

// Autoreleased; an armature no loaded file describes is empty (and logged by the engine).
engine::Armature* create(const std::string& name);
// "" plays the armature's first movement. Default blend time.
void play(engine::Armature* armature, const std::string& movement, bool loop);
void setSpeed(engine::Armature* armature, float speed);
// Replaces the armature's earlier handler; called with the name of each movement that completes.
void setCompleteHandler(engine::Armature* armature, std::function<void(const std::string& movement)> handler);
// Length of the movement in frames; 0 when there is no such movement.
int frameCount(const engine::Armature* armature, const std::string& movement);
// Hides what the bone shows; unknown bones are ignored.
void hideBoneDisplay(engine::Armature* armature, const std::string& bone);
// Plays the movement once and removes the armature from its parent when it completes.
void playAndAutoRemove(engine::Armature* armature, const std::string& movement);

}  // namespace role_armature
