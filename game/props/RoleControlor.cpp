/*
 * Keeps a pair of roles in step with what the diggers are doing. setRole is the one place that
 * swaps the pair, and the two state flags decide which avatars it accepts; that is why the methods
 * that change state must set or clear their flag on the right side of the call. updateRoleState
 * compares the world with the water flag and acts on a change, while roleDig passes strikes to the
 * pair in turn.
 */
#include "game/props/RoleControlor.h"

#include <functional>
#include <map>
#include <memory>

#include "game/base/GameObjects.h"
#include "game/props/PropControlor.h"
#include "game/props/PropParticles.h"
#include "game/props/PropSound.h"
#include "game/props/StateRoles.h"
#include "game/props/ToolRoles.h"
#include "game/world/DigWorld.h"

namespace {

RoleControlor* s_instance = nullptr;

constexpr const char* kSplashParticles = "inWater.plist";

}  // namespace

Role* createRoleByPropID(const std::string& avatar, const std::string& sideName) {
    using Factory = std::function<Role*(const std::string& name, int side)>;
    static const std::map<std::string, Factory> factories = {
        {"lv1", PropLV1::create},
        {"lv2", PropLV2::create},
        {"lv3", PropLV3::create},
        {"lv5", PropLV5::create},
        {RoleControlor::kFearAvatar, PropFear::create},
        {RoleControlor::kDropAvatar, PropDrop::create},
        {RoleControlor::kSwimAvatar, PropWater::create},
    };
    const auto factory = factories.find(avatar);
    if (factory == factories.end()) return nullptr;
    // For example "lv2" with "right" makes a PropLV2 from "ani_lv2_right" with side 1.
    const bool left = sideName == "left";
    const std::string name = "ani_" + avatar + "_" + sideName;
    return factory->second(name, left ? -1 : 1);
}

RoleControlor* RoleControlor::getInstance() {
    return GameObjects::instance(s_instance, "RoleControlor",
                                 [] { return std::unique_ptr<RoleControlor>(new RoleControlor()); });
}

void RoleControlor::destroyInstance() { GameObjects::destroy(s_instance); }

RoleControlor::~RoleControlor() = default;

void RoleControlor::setRole(const std::string& avatar) {
    if (_inWater) return;
    // The avatar has to occur within "you_yong" to pass, so "lv1" arriving in mid-fall is refused
    // and the falling pair stays.
    if (_dropping && std::string(kSwimAvatar).find(avatar) == std::string::npos) return;
    // The RefPtr members keep the old roles alive until they are overwritten below. An unknown
    // avatar still removes the old pair and leaves both members null.
    for (Role* old : {_leftRole.get(), _rightRole.get()}) {
        if (old) old->removeFromParent();
    }
    _leftRole = engine::RefPtr<Role>(createRoleByPropID(avatar, "left"));
    if (_leftRole && _roleContainer) _roleContainer->addChild(_leftRole.get());
    _rightRole = engine::RefPtr<Role>(createRoleByPropID(avatar, "right"));
    if (_rightRole && _roleContainer) _roleContainer->addChild(_rightRole.get());
}

void RoleControlor::roleDig() {
    const auto strike = [](Role* role) {
        if (!role) return;
        role->dig();
        role->showDigEffect();
    };
    if (_inWater) {
        strike(_leftRole.get());
        strike(_rightRole.get());
    } else {
        strike(_digTurn == 0 ? _leftRole.get() : _rightRole.get());
    }
    // The turn advances in water as well, where both roles strike, so the side that strikes first
    // after swimming depends on how many strokes were made.
    _digTurn = (_digTurn + 1) % 2;
}

void RoleControlor::startDrop(bool hideParachute) {
    // This comes before _dropping is set, because setRole would refuse the falling avatar
    // afterwards.
    setRole(kDropAvatar);
    if (hideParachute) {
        for (Role* role : {_leftRole.get(), _rightRole.get()}) {
            if (auto* drop = dynamic_cast<PropDrop*>(role)) drop->hideParachute();
        }
    }
    _dropping = true;
}

void RoleControlor::endDrop() {
    // Cleared first, or setRole would refuse the tool's avatar.
    _dropping = false;
    showCurrentTool();
}

void RoleControlor::showCurrentTool() {
    // Without a current tool the pair on screen stays.
    if (const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp()) setRole(tool->getAvatar());
}

void RoleControlor::updateRoleState() {
    DigWorld& world = DigWorld::get();
    const bool water = world.isInWater();
    // During a drop the only change looked at is into water that is still wet.
    if (_dropping && !(water && world.isNotInDryWater())) return;
    // Sounds, splash and role change happen on a change of state, not on each frame spent in the
    // water.
    if (water == _inWater) return;
    if (water) {
        enterWater();
    } else {
        leaveWater();
    }
}

void RoleControlor::enterWater() {
    PropSound::get().playEffect("water_in");
    PropSound::get().playMusic("water_swim", true);
    // The flag follows setRole, which ignores every avatar once _inWater is true.
    setRole(kSwimAvatar);
    _inWater = true;
    for (const float x : {-85.0f, 85.0f}) {
        PropParticles::get().addOneShot(_roleContainer, kSplashParticles, -1, {x, 60.0f});
    }
}

void RoleControlor::leaveWater() {
    PropSound::get().playEffect("water_out");
    PropSound::get().stopMusic();
    // As with endDrop, the flag has to be down before setRole can accept the tool.
    _inWater = false;
    showCurrentTool();
}
