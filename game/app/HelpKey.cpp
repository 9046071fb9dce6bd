/*
 * Ties a key to opening the help dialog, with the dialog stack deciding whether there is anything
 * to do. The key handler ignores the answer, so a press that opens nothing passes silently.
 */
#include "game/app/HelpKey.h"

#include "engine/base/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "game/dialogs/HelpDialog.h"
#include "game/ui/DialogStack.h"
#include "game/ui/SceneNodes.h"

namespace help_key {

bool openHelp() {
    engine::Node* parent = scene_nodes::dialogParentOfRunningScene();
    if (parent == nullptr) return false;
    // Looks only at the top: a help dialog covered by another one does not stop a new one.
    if (dynamic_cast<HelpDialog*>(dialogStack().top()) != nullptr) return false;
    // Whether a dialog really opened is judged by the stack growing, not by what openDialog
    // returns.
    const std::size_t before = dialogStack().size();
    scene_nodes::openDialog<HelpDialog>(parent);
    return dialogStack().size() > before;
}

void install() {
    engine::Director* director = engine::Director::getInstance();
    // Not bound to a node: the key works over every scene the program runs.
    static engine::RefPtr<engine::EventListenerKeyboard> listener;
    // Without this, a second install would leave two listeners answering one press.
    if (listener) director->getEventDispatcher()->removeEventListener(listener.get());
    listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [](engine::KeyCode key, engine::Event*) {
        if (key == kKey) openHelp();
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 1);
}

}  // namespace help_key
