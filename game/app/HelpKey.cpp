#include "game/app/HelpKey.h"

#include "engine/base/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/scene/Scene.h"
#include "game/dialogs/HelpDialog.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneNodes.h"
#include "game/ui/DialogStack.h"

namespace help_key {
namespace {

// Dialogs belong on the game scene's layer; a scene without one takes the dialog itself.
engine::Node* dialogParent(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<GameScene*>(child) != nullptr) return child;
    }
    return scene;
}

}  // namespace

bool openHelp() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return false;
    if (dynamic_cast<HelpDialog*>(DialogStack::getInstance()->top()) != nullptr) return false;
    const std::size_t before = DialogStack::getInstance()->size();
    scene_nodes::openDialog<HelpDialog>(dialogParent(scene));
    return DialogStack::getInstance()->size() > before;
}

void install() {
    engine::Director* director = engine::Director::getInstance();
    // Not bound to a node: the key works over every scene the program runs.
    static engine::RefPtr<engine::EventListenerKeyboard> listener;
    if (listener) director->getEventDispatcher()->removeEventListener(listener.get());
    listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [](engine::KeyCode key, engine::Event*) {
        if (key == kKey) openHelp();
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
}

}  // namespace help_key
