/*
 * Runs an inner action on the ease's own clock: the inner one is started and stopped but not
 * stepped, and just receives bent progress.
 */
#include "engine/action/ActionEase.h"

#include "engine/core/Log.h"

namespace engine {

// Dereferences `inner` at once, so create() calls checkInner first.
ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), _inner(inner) {}

bool ActionEase::checkInner(const ActionInterval* inner, const char* easeName) {
    if (inner) return true;
    logWarning("%s: null inner action", easeName);
    return false;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { _inner->update(ease(t)); }

}  // namespace engine
