/*
 * Builds a node tree of bones from armature data and poses it from an animation player. Once the
 * player, the bones and the listener are set up, update() advances the player, which calls
 * applyPoses() after refreshing its poses. Bones, poses and the data's bone list share one index
 * order, which the lookups here depend on.
 */
#include "engine/armature/Armature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/DisplayFactory.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    auto data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data)
        logWarning("armature '%s' is not described by any added armature file; it stays empty", name.c_str());
    auto* armature = new Armature();
    armature->initWithData(name, std::move(data));
    armature->autorelease();
    return armature;
}

Armature* Armature::createWithData(std::shared_ptr<const ArmatureData> data) {
    auto* armature = new Armature();
    // Read before std::move(data) hands the pointer over.
    const std::string name = data ? data->name : std::string();
    armature->initWithData(name, std::move(data));
    armature->autorelease();
    return armature;
}

Armature::~Armature() {
    // The player outlives no bone: its listener points at this node.
    if (_animation) _animation->setPoseListener(nullptr);
}

bool Armature::initWithData(const std::string& name, std::shared_ptr<const ArmatureData> data) {
    if (!Node::init()) return false;
    _armatureName = name;
    _data = std::move(data);
    setName(name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    _animation = std::make_unique<ArmatureAnimation>(_data);
    buildBones();
    _animation->setPoseListener([this] { applyPoses(); });
    scheduleUpdate();
    return true;
}

void Armature::buildBones() {
    if (!_data) return;
    // A parent has to come before its children in the list, since _bones is filled by this same
    // loop: parent 0 can be looked up only once bone 0 has been pushed.
    for (const auto& boneData : _data->bones) {
        Bone* bone = Bone::create(boneData.name);
        for (std::size_t i = 0; i < boneData.displays.size(); ++i) {
            bone->addDisplay(createDisplayNode(boneData.displays[i]), static_cast<int>(i));
        }
        // Gives the bone its rest pose now, because the listener is not connected yet and no
        // movement may ever be played.
        bone->applyPose(boneData.rest);
        Node* parent = boneData.parent >= 0
                           ? static_cast<Node*>(_bones[static_cast<std::size_t>(boneData.parent)])
                           : this;
        parent->addChild(bone, boneData.z);
        _bones.push_back(bone);
    }
}

Bone* Armature::getBone(const std::string& name) const {
    // Missing data and an unknown name both end up as a negative index, so _bones is not touched.
    const int index = _data ? _data->boneIndex(name) : -1;
    return index < 0 ? nullptr : _bones[static_cast<std::size_t>(index)];
}

void Armature::update(float dt) {
    // A callback may remove this armature from its parent; it must outlive the step.
    RefPtr<Armature> keepAlive(this);
    _animation->update(dt);
}

void Armature::applyPoses() {
    const auto& poses = _animation->getPoses();
    for (std::size_t i = 0; i < _bones.size() && i < poses.size(); ++i) _bones[i]->applyPose(poses[i]);
}

}  // namespace engine
