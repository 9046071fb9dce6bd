// The blast armature that the bomb sequence shows over the map view: created hidden, shown after
// the fuse, gone when its animation ends.
#pragma once

#include "engine/armature/Armature.h"

namespace engine {
class FiniteTimeAction;
}  // namespace engine

namespace BombEffect {

// The armature "animat_vip_tx", added to the map view at z-order 32 under the screen point (half
// the window width, 200), hidden, and set to remove itself when its movement completes. Null
// without a map view.
engine::Armature* create(engine::Node* mapView);
// The step of the effect's sequence that starts its first movement.
engine::FiniteTimeAction* playFirstAnimation();
// The last step of the effect's sequence: removes an effect that can never complete by itself
// (no movement playing, or a looping one); a playing one-shot movement still removes it later.
engine::FiniteTimeAction* removeWhenDone();

}  // namespace BombEffect
