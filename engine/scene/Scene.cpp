#include "engine/scene/Scene.h"

#include "engine/base/Director.h"

namespace engine {
namespace {

// Scenes and layers fill the window and are placed by their lower-left corner.
void fillWindow(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(Director::getInstance()->getWinSize());
}

template <typename T>
T* createInitialised(T* object) {
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace

Scene* Scene::create() { return createInitialised(new Scene()); }

bool Scene::init() {
    fillWindow(*this);
    return true;
}

Layer* Layer::create() { return createInitialised(new Layer()); }

bool Layer::init() {
    fillWindow(*this);
    return true;
}

}  // namespace engine
