// Makes the node that shows one display of a bone: a sprite from a sheet frame or a picture.
#pragma once

#include "engine/armature/ArmatureData.h"

namespace engine {

class Node;

// Autoreleased; null for empty displays. A missing frame or picture gives an empty sprite and a
// log line (from the sprite).
Node* createDisplayNode(const DisplayData& display);

}  // namespace engine
