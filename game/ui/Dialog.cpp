/*
 * Runs a modal layer whose behaviour turns on one flag: show and pull set _active, hide and push
 * clear it, and the touch listener and the back key read it. Each of these four flips the flag
 * first and then runs its effect, if one is set. DialogStack makes these calls; the back key goes
 * the other way and asks the stack to pop, which leads to hide.
 */
#include "game/ui/Dialog.h"

#include "engine/base/Director.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TextInput.h"
#include "game/ui/DialogStack.h"

bool Dialog::init() {
    if (!Layer::init()) return false;

    auto* touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    // Only the dialog on top claims touches; its own buttons lie in front of it and still get theirs.
    touchListener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return _active; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    auto* keyListener = engine::EventListenerKeyboard::create();
    keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
        onKeyReleased(key, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);

    const engine::Size& window = engine::Director::getInstance()->getWinSize();
    _blackLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), window.width, window.height);
    _blackLayer->setOpacity(0);
    // The negative order draws the dimming behind children of order 0 and above. It starts
    // transparent, and the show effect raises its opacity.
    addChild(_blackLayer, -1);
    return true;
}

Dialog::~Dialog() = default;

void Dialog::show() {
    _active = true;
    if (_showEffect) _showEffect(this);
}

void Dialog::hide() {
    _active = false;
    endEditing();
    if (_hideEffect) _hideEffect(this);
}

void Dialog::endEditing() {
    // Before the closing effect runs: what was typed is kept as when the keyboard goes away.
    engine::TextField* field = engine::TextInput::getInstance()->getAttachedField();
    // Climbs from the focused field towards the root. Only a field with this dialog among its
    // ancestors is detached; with no focused field the loop does not run.
    for (engine::Node* node = field; node != nullptr; node = node->getParent()) {
        if (node == this) {
            field->detachWithIME();
            return;
        }
    }
}

void Dialog::push() {
    _active = false;
    if (_pushEffect) _pushEffect(this);
}

void Dialog::pull() {
    _active = true;
    if (_pullEffect) _pullEffect(this);
}

void Dialog::onKeyBackTouched() {
    // Without the check, a back key during the closing effect would pop the dialog underneath.
    if (_active) DialogStack::getInstance()->pop();
}

void Dialog::hideBlackLayer() { _blackLayer->setVisible(false); }

void Dialog::onEnter() { Layer::onEnter(); }

void Dialog::onExit() {
    Layer::onExit();
    // After an ordinary close the stack has dropped the dialog already, and remove ignores it.
    DialogStack::getInstance()->remove(this);
}

void Dialog::onKeyReleased(engine::KeyCode key, engine::Event* event) {
    event->stopPropagation();
    if (key == engine::KeyCode::Back || key == engine::KeyCode::Escape) onKeyBackTouched();
}
