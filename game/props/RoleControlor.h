// The two diggers: made from the avatar of the current tool or state, replaced when it changes,
// striking in turn, and switched between the normal, swimming and dropping states.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "game/props/Role.h"

// One role for `avatar` ("lv1", "lv2", "lv3", "lv5", "hai_pa", "diao_luo", "you_yong") on the side
// `sideName` ("left"; anything else is right), with the armature "ani_<avatar>_<sideName>".
// Null for any other avatar.
Role* createRoleByPropID(const std::string& avatar, const std::string& sideName);

class RoleControlor {
public:
    static constexpr const char* kSwimAvatar = "you_yong";
    static constexpr const char* kDropAvatar = "diao_luo";
    static constexpr const char* kFearAvatar = "hai_pa";

    // Made on first use and held by GameObjects until the next reset. Needs nothing first; the
    // roles it builds later ask for the prop controller and the dig world then.
    static RoleControlor* getInstance();
    // Forgets the controller and its roles (tests; the game keeps it for good).
    static void destroyInstance();

    virtual ~RoleControlor();
    RoleControlor(const RoleControlor&) = delete;
    RoleControlor& operator=(const RoleControlor&) = delete;

    // Parent of the two roles and of the water splash.
    virtual engine::Node* getRoleContainer() const { return _roleContainer; }
    virtual void setRoleContainer(engine::Node* container) { _roleContainer = container; }
    // Parent of the stroke effects.
    virtual engine::Node* getParticleContainer() const { return _particleContainer; }
    virtual void setParticleContainer(engine::Node* container) { _particleContainer = container; }
    // Null until the first accepted setRole.
    virtual Role* getLeftRole() const { return _leftRole.get(); }
    virtual Role* getRightRole() const { return _rightRole.get(); }

    // Ignored while swimming; during a drop only the swimming avatar is taken.
    void setRole(const std::string& avatar);
    // The stroke that follows every dig: the role whose turn it is, or both while swimming.
    void roleDig();
    void startDrop(bool hideParachute);
    void endDrop();
    // Once per frame: into or out of the water.
    void updateRoleState();

    bool isDropping() const { return _dropping; }
    bool isInWater() const { return _inWater; }
    // 0: the left role strikes next; 1: the right one.
    int getDigTurn() const { return _digTurn; }

private:
    RoleControlor() = default;
    void showCurrentTool();
    void enterWater();
    void leaveWater();

    engine::Node* _roleContainer = nullptr;
    engine::Node* _particleContainer = nullptr;
    // Owned by the role container; held here too so that a role outlives a missing container.
    engine::RefPtr<Role> _leftRole;
    engine::RefPtr<Role> _rightRole;
    int _digTurn = 0;
    bool _inWater = false;
    bool _dropping = false;
};
