/*
 * Does the whole work of each action in one update and ignores the progress value passed in. Calls
 * run a stored function, while the other actions change the target and do nothing without one.
 * Calls and removal can end the running action from inside its own update, so the order of the
 * last steps matters there.
 */
#include "engine/action/InstantActions.h"

#include "engine/action/detail/ReverseFallback.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- Calls ------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    return makeAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::clone() const { return create(_function); }
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (!_function) return;
    // The function may drop the last other reference to this action (by stopping it).
    const RefPtr<Action> keepAlive(this);
    _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return makeAutoreleased<CallFuncN>(std::move(function));
}

CallFuncN* CallFuncN::clone() const { return create(_function); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::update(float) {
    if (!_function) return;
    const RefPtr<Action> keepAlive(this);
    // The target is read before the call and may be null, so the function has to cope with that.
    _function(getTarget());
}

// ---- RemoveSelf -------------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool cleanup) { return makeAutoreleased<RemoveSelf>(cleanup); }

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }

RemoveSelf* RemoveSelf::reverse() const {
    detail::logReverseIsClone("RemoveSelf");
    return clone();
}

void RemoveSelf::update(float) {
    // Removal may release this action, so it must stay the last step; _cleanup is read before the
    // call begins.
    if (Node* target = getTarget()) target->removeFromParentAndCleanup(_cleanup);
}

// ---- Visibility -------------------------------------------------------------------------------

Show* Show::create() { return makeAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
// The reverse hides the node even if it was already visible before the Show ran.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (Node* target = getTarget()) target->setVisible(true);
}

Hide* Hide::create() { return makeAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (Node* target = getTarget()) target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return makeAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return clone(); }
void ToggleVisibility::update(float) {
    // Flips the state found at run time, so running it twice restores the visibility.
    if (Node* target = getTarget()) target->setVisible(!target->isVisible());
}

}  // namespace engine
