/*
 * Small helpers that tolerate missing layout nodes: nodeAt logs a failed lookup and returns null,
 * and the other functions accept that null, so callers can chain them without checks. The timeline
 * helpers also return the running action, so a caller can attach a callback to it.
 */
#include "game/dialogs/DialogNodes.h"

#include "engine/armature/Armature.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/text/OneLineFit.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TimelineAction.h"

namespace dialog_nodes {

engine::Node* nodeAt(engine::Node* root, const std::string& path) {
    engine::Node* node = root;
    std::size_t start = 0;
    // For "bgContainer/title" the slash is at 11, so the first name is "bgContainer" and the
    // second search starts at 12, where no slash is left and "title" ends the loop. An empty path
    // looks for a child with an empty name; it does not return the root.
    while (node != nullptr && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        node = node->getChildByName(name);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (node == nullptr) {
        engine::logWarning("the layout \"%s\" has no node \"%s\"", root ? root->getName().c_str() : "",
                           path.c_str());
    }
    return node;
}

void setString(engine::Node* node, const std::string& text) {
    if (auto* widget = dynamic_cast<engine::Text*>(node)) {
        widget->setString(text);
    } else if (auto* field = dynamic_cast<engine::TextField*>(node)) {
        field->setString(text);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
    }
}

void setStringOnOneLine(engine::Node* node, const std::string& text, float width) {
    if (node == nullptr) return;
    // The content size is in the node's own units, before its scale, so the width is converted:
    // 300 at scale 0.5 allows 600. A zero or negative scale counts as 1, which avoids dividing by
    // zero.
    const float scale = node->getScaleX() > 0.0f ? node->getScaleX() : 1.0f;
    // Measuring writes each candidate into the node itself, so the outer setString is needed to
    // leave the chosen text there and not the last one tried.
    setString(node, engine::fitOneLine(text, width / scale, [node](const std::string& candidate) {
                  setString(node, candidate);
                  return node->getContentSize().width;
              }));
}

engine::TimelineAction* playTimelineOnce(engine::Node* node, const std::string& csbFile) {
    if (node == nullptr) return nullptr;
    engine::TimelineAction* timeline = engine::CsbLoader::createTimeline(csbFile);
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    return timeline;
}

engine::TimelineAction* pauseTimelineAt(engine::Node* node, const std::string& csbFile, int frame) {
    if (node == nullptr) return nullptr;
    engine::TimelineAction* timeline = engine::CsbLoader::createTimeline(csbFile);
    node->runAction(timeline);
    timeline->gotoFrameAndPause(frame);
    return timeline;
}

engine::Armature* armatureInPlaceOf(engine::Node* node, const std::string& armatureName) {
    if (node == nullptr) return nullptr;
    // A node that is already an armature is returned unchanged and armatureName is ignored, so a
    // second call for the same place does no harm.
    if (auto* armature = dynamic_cast<engine::Armature*>(node)) return armature;
    engine::Armature* armature = engine::Armature::create(armatureName);
    // Keeping the name lets nodeAt find the armature under the placeholder's old path, which
    // EarthDialog relies on when its shake ends.
    armature->setName(node->getName());
    armature->setPosition(node->getPosition());
    armature->setScale(node->getScaleX(), node->getScaleY());
    armature->setVisible(node->isVisible());
    // The placeholder's values are read before it leaves its parent. Without a parent the armature
    // is returned unattached, and adding it somewhere is up to the caller.
    if (engine::Node* parent = node->getParent()) {
        parent->addChild(armature, node->getLocalZOrder());
        node->removeFromParent();
    }
    return armature;
}

engine::Vec2 sharePoint(const engine::Node* button) {
    return button ? button->convertToWorldSpace({0.0f, 40.0f}) : engine::Vec2();
}

}  // namespace dialog_nodes
