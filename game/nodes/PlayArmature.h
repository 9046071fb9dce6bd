// An instant step of an action sequence that starts a movement of the skeletal armature the
// sequence runs on.
#pragma once

#include <string>

#include "engine/action/ActionInstant.h"

class PlayArmature : public engine::ActionInstant {
public:
    // "" plays the armature's first movement. The movement keeps its own blend time and loop
    // setting.
    static PlayArmature* create(std::string actionName);

    PlayArmature() = default;
    bool initWithActionName(std::string actionName);

    PlayArmature* clone() const override;
    // Cannot run backwards: a reversed sequence plays the same movement.
    PlayArmature* reverse() const override;

    // A target that is not an armature is logged and left alone.
    void update(float t) override;

    const std::string& getActionName() const { return _actionName; }

private:
    std::string _actionName;
};
