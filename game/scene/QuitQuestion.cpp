/*
 * Asks whether to quit when the back or escape key is released with no dialog open. ask() sends
 * the question to the native dialog under the name of the quit event, and the answer comes back as
 * that event to onAnswer(). The _asking flag spans the two, so one question is out at a time.
 */
#include "game/scene/QuitQuestion.h"

#include "engine/base/Director.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "game/base/TypedEvents.h"
#include "game/ui/DialogStack.h"
#include "game/ui/NativeConfirm.h"
#include "game/world/MapControlor.h"

QuitQuestion* QuitQuestion::create() {
    auto* question = new QuitQuestion();
    if (!question->init()) {
        delete question;
        return nullptr;
    }
    question->autorelease();
    return question;
}

bool QuitQuestion::init() {
    if (!Node::init()) return false;
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key != engine::KeyCode::Back && key != engine::KeyCode::Escape) return;
        // A dialog closes on this key itself; the question is only for the bare game.
        if (DialogStack::getInstance()->top() != nullptr) return;
        ask();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    events::listen(events::kQuitDialog, this, [this](const std::string& answer) { onAnswer(answer); });
    return true;
}

bool QuitQuestion::ask() {
    // Repeated key presses while the dialog is up end here instead of stacking questions.
    if (_asking) return false;
    _asking = true;
    native_confirm::ask(events::kQuitDialog.name, {"quitTitle", "quitMessage", "quitCancel", "quit"});
    return true;
}

void QuitQuestion::onAnswer(const std::string& answer) {
    // Cleared for any answer, so the key can ask again after a cancel. Only "confirm" quits.
    _asking = false;
    if (answer == "confirm") saveAndQuit();
}

void QuitQuestion::saveAndQuit() {
    // Saving has to come before end(), which shuts the game down.
    MapControlor::getInstance()->savePosition(true);
    engine::Director::getInstance()->end();
}
