// The armature node: a tree of bones built from a registered armature description, posed every
// frame by its animation player. The player steps with the director's frame time while the node
// runs, pauses with the node and stops for good when the node is cleaned up.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature : public Node {
public:
    // Autoreleased. An armature name no added file describes gives an empty armature (no bones,
    // no movements) and one log line.
    static Armature* create(const std::string& name);
    // From data at hand (tests, tools).
    static Armature* createWithData(std::shared_ptr<const ArmatureData> data);

    ~Armature() override;

    const std::string& getArmatureName() const { return _armatureName; }
    ArmatureAnimation* getAnimation() const { return _animation.get(); }
    const ArmatureData* getArmatureData() const { return _data.get(); }

    // Null for unknown names.
    Bone* getBone(const std::string& name) const;
    // In the description's order.
    const std::vector<Bone*>& getBones() const { return _bones; }

    void update(float dt) override;

protected:
    Armature() = default;

private:
    bool initWithData(const std::string& name, std::shared_ptr<const ArmatureData> data);
    void buildBones();
    void applyPoses();

    std::string _armatureName;
    std::shared_ptr<const ArmatureData> _data;
    std::unique_ptr<ArmatureAnimation> _animation;
    // Children of this node or of each other; the tree owns them.
    std::vector<Bone*> _bones;
};

}  // namespace engine
