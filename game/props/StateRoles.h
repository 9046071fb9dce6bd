// The digger roles of the states that are not a tool: swimming, cowering during a bomb, and
// falling with a parachute. They do not strike.
#pragma once

#include "game/props/Role.h"

// Swims together with the other role; one swim stroke lasts the current tool's swimInterval.
class PropWater : public Role {
public:
    static PropWater* create(const std::string& name, int side);
    // Also ends the armature's listener when the role never entered a scene.
    ~PropWater() override;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
    void updateSwimSpeed();
};

class PropFear : public Role {
public:
    static PropFear* create(const std::string& name, int side);
    ~PropFear() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
};

// Opens the parachute ("dig1") and then floats ("dig2").
class PropDrop : public Role {
public:
    static PropDrop* create(const std::string& name, int side);
    ~PropDrop() override = default;
    using Role::init;
    bool init(const std::string& name, int side) override;
    void dig() override;
    void showDigEffect() override;
    void hideParachute();
};
