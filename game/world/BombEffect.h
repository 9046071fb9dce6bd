// The blast picture that the bomb sequence shows over the map view: created hidden, shown after
// the fuse, gone when its animation ends.
#pragma once

namespace engine {
class Node;
class FiniteTimeAction;
}  // namespace engine

namespace BombEffect {

// Added to the map view at z-order 32 under the screen point (half the window width, 200);
// hidden. Null without a map view.
engine::Node* create(engine::Node* mapView);
// The step of the effect's sequence that starts its animation.
engine::FiniteTimeAction* playFirstAnimation();
// The last step of the effect's sequence.
engine::FiniteTimeAction* removeWhenDone();

}  // namespace BombEffect
