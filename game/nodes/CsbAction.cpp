#include "game/nodes/CsbAction.h"

#include "engine/scene/Node.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/TimelineAction.h"

namespace CsbAction {

namespace {

// Runs before the play or pause so that the timeline has resolved the tree's nodes and the first
// frame it applies is the requested one.
engine::TimelineAction* createRunningOn(engine::Node* node, const std::string& csbFile) {
    engine::TimelineAction* timeline = engine::CsbLoader::createTimeline(csbFile);
    if (node && timeline) node->runAction(timeline);
    return timeline;
}

}  // namespace

engine::TimelineAction* gotoAndPlay(engine::Node* node, const std::string& csbFile, bool loop,
                                    const std::string& animationName) {
    engine::TimelineAction* timeline = createRunningOn(node, csbFile);
    if (!node || !timeline) return timeline;
    if (animationName.empty()) {
        timeline->gotoFrameAndPlay(0, loop);
    } else {
        timeline->play(animationName, loop);
    }
    return timeline;
}

engine::TimelineAction* gotoAndPause(engine::Node* node, const std::string& csbFile, int frame) {
    engine::TimelineAction* timeline = createRunningOn(node, csbFile);
    if (node && timeline) timeline->gotoFrameAndPause(frame);
    return timeline;
}

}  // namespace CsbAction
