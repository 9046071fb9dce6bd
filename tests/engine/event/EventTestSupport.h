// Shared set-up of the event tests: a running scene on the headless host, and listeners that
// write what they receive into a journal ("front began", "back ended", ...).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"

namespace engine::test {

class EventScene {
public:
    EventScene() : scene(Scene::create()) { host.runScene(scene); }

    static EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, int localZOrder, const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, localZOrder);
        return node;
    }

    // An unregistered touch listener that journals every phase under `name`.
    EventListenerTouchOneByOne* makeTouchListener(const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            journal.push_back(name + " began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + " cancelled"); };
        return listener;
    }

    // A touch listener bound to the node, journalling under the node's name.
    EventListenerTouchOneByOne* listenTouches(Node* node, bool claims, bool swallows) {
        auto* listener = makeTouchListener(node->getName(), claims, swallows);
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    std::vector<std::string> takeJournal() { return std::exchange(journal, {}); }

    HeadlessHost host;
    Scene* scene;
    std::vector<std::string> journal;
};

class EventSceneTest : public ::testing::Test, public EventScene {};

}  // namespace engine::test
