// A digger on one side of the hole: a node with a shadow and a skeletal armature that strikes,
// swims, falls or cowers. The subclass is chosen by the avatar of the current tool or state.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Armature;
class Sprite;
}  // namespace engine

class Role : public engine::Node {
public:
    // The tag of the pending stroke effect (on the role) and of the jump (on the armature).
    static constexpr int kEffectActionTag = 168;
    static constexpr const char* kShadowPicture = "img_role_shadow.png";

    using engine::Node::init;
    // Builds the shadow and the armature `name`; `side` is −1 on the left, 1 on the right.
    virtual bool init(const std::string& name, int side);
    // The strike: the armature plays "dig" once at full speed.
    virtual void dig();
    virtual void showDigEffect() = 0;

    engine::Armature* getArmature() const { return _armature; }
    engine::Sprite* getShadow() const { return _shadow; }
    int getSide() const { return _side; }

protected:
    Role() = default;

    // Constructs T, runs init(name, side) and returns it autoreleased, or null when init fails.
    template <typename T>
    static T* createRole(const std::string& name, int side) {
        auto* role = new T();
        if (!role->init(name, side)) {
            delete role;
            return nullptr;
        }
        role->autorelease();
        return role;
    }

    // The common part of showDigEffect: a pending effect fires at once, and `effect` follows
    // 0.05 s later.
    void scheduleDigEffect(std::function<void()> effect);
    // After each strike the armature returns to "idle" looping at `speed`.
    void returnToIdleAfterStrike(float speed);

private:
    engine::Armature* _armature = nullptr;
    engine::Sprite* _shadow = nullptr;
    int _side = 0;
};
