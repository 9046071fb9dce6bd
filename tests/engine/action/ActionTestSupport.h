// Shared set-up of the action tests: a private ActionManager and autorelease pool per test, nodes
// that run on that manager, and the shared log capture.
#pragma once

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "tests/support/LogCapture.h"

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

class ActionFixture : public ::testing::Test {
protected:
    // A fresh node whose actions run on this test's manager, held by the test's pool.
    Node* makeNode() {
        Node* node = Node::create();
        node->setActionManager(&manager);
        return node;
    }
    Action* run(Node* node, Action* action) {
        manager.addAction(action, node, false);
        return action;
    }
    void stepFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) manager.update(dt);
    }

    // Declared first so that it is destroyed last: the pool drains nodes that still call it.
    ActionManager manager;
    // The frame pool must exist before the scoped pool below: the first pool created takes the
    // bottom of the pool stack, and a frame pool created later would sit above ours.
    bool framePoolExists = (AutoreleasePool::current(), true);
    AutoreleasePool pool;
};

using testsupport::LogCapture;

// A node that reports its destruction, to show that nothing keeps it alive (or frees it early).
class TrackedNode : public Node {
public:
    static TrackedNode* create(bool& destroyed, ActionManager& manager) {
        auto* node = new TrackedNode(destroyed);
        node->init();
        node->setActionManager(&manager);
        node->autorelease();
        return node;
    }
    ~TrackedNode() override { _destroyed = true; }

private:
    explicit TrackedNode(bool& destroyed) : _destroyed(destroyed) { _destroyed = false; }
    bool& _destroyed;
};

}  // namespace engine::testing
