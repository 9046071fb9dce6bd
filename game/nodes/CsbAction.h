// Starting a layout file's timeline on the tree loaded from it: play an animation (or the whole
// timeline) once or looping, or hold a single frame.
#pragma once

#include <string>

namespace engine {
class Node;
class TimelineAction;
}  // namespace engine

namespace CsbAction {

// The timeline of `csbFile`, autoreleased. With a node, it runs on the node and plays the named
// animation, or the whole timeline from frame 0 when `animationName` is "". Without a node it is
// only created. A missing file gives an empty timeline (logged by the loader).
engine::TimelineAction* gotoAndPlay(engine::Node* node, const std::string& csbFile, bool loop,
                                    const std::string& animationName = "");
// The same, holding the tree at `frame`.
engine::TimelineAction* gotoAndPause(engine::Node* node, const std::string& csbFile, int frame);

}  // namespace CsbAction
