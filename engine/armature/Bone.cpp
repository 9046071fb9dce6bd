#include "engine/armature/Bone.h"

#include "engine/core/Log.h"

namespace engine {

Bone* Bone::create(const std::string& name) {
    auto* bone = new Bone();
    bone->init();
    bone->setName(name);
    bone->autorelease();
    return bone;
}

bool Bone::init() {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _slot = retained(Node::create());
    _slot->setCascadeOpacityEnabled(true);
    _slot->setCascadeColorEnabled(true);
    addChild(_slot.get(), 0);
    return true;
}

void Bone::addDisplay(Node* display, int index) {
    if (index < 0) {
        logWarning("bone '%s': display index %d is negative; display not added", getName().c_str(), index);
        return;
    }
    const auto place = static_cast<std::size_t>(index);
    if (_displays.size() <= place) _displays.resize(place + 1);
    _displays[place] = retained(display);
    if (index == _displayIndex) changeDisplayWithIndex(index, true);
}

Node* Bone::getDisplay(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _displays.size()) return nullptr;
    return _displays[static_cast<std::size_t>(index)].get();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index == _displayIndex && !force) return;
    if (index >= static_cast<int>(_displays.size())) {
        // A bone without displays (a root carrying the others) gets index 0 from every keyframe.
        if (!_displays.empty())
            logWarning("bone '%s': no display %d (it has %zu)", getName().c_str(), index, _displays.size());
        index = -1;
    }
    _displayIndex = index < 0 ? -1 : index;
    Node* next = getDisplay(_displayIndex);
    if (next == _shown.get()) return;
    if (_shown) _slot->removeChild(_shown.get(), false);
    _shown = retained(next);
    if (next) {
        // A display moved from another bone leaves it first.
        if (next->getParent()) next->removeFromParentAndCleanup(false);
        _slot->addChild(next);
    }
}

void Bone::applyPose(const BonePose& pose) {
    setPosition(pose.position);
    setRotation(pose.rotation);
    setSkewX(pose.skewX);
    setSkewY(pose.skewY);
    setScale(pose.scaleX, pose.scaleY);
    // Only this bone sets the slot's own tint, and the slot never changes parent, so its shown
    // tint already follows from an unchanged one (the bone cascades its own changes down).
    if (_slot->getOpacity() != pose.opacity) _slot->setOpacity(pose.opacity);
    if (!(_slot->getColor() == pose.color)) _slot->setColor(pose.color);
    // Only a change of the keyed display switches it, so that a display chosen in code stays
    // until the animation keys another one.
    if (pose.displayIndex != _posedDisplayIndex) {
        _posedDisplayIndex = pose.displayIndex;
        changeDisplayWithIndex(pose.displayIndex);
    }
}

Bone* Bone::getParentBone() const { return dynamic_cast<Bone*>(getParent()); }

}  // namespace engine
