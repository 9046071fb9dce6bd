/*
 * Builds an autoreleased node with one empty child and an empty progress listener.
 */
#include "game/scene/DefaultLoading.h"

#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/scene/LoadingScene.h"

DefaultLoading* DefaultLoading::create() {
    auto* node = new DefaultLoading();
    if (!node->init()) {
        // The node is not yet autoreleased here, so it is deleted directly.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool DefaultLoading::init() {
    if (!engine::Node::init()) return false;
    addChild(engine::Node::create());
    events::listenAs(events::kLoadingProgress, this, [] {});
    return true;
}

void DefaultLoading::onExit() {
    // The listener is registered under this node, so leaving the scene ends it.
    RapidEventManager::getInstance()->removeAllEventListenersByOwner(this);
    engine::Node::onExit();
}
