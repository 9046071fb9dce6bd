#include "engine/action/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    // Done before it acts: code that the action calls already sees it as finished.
    _done = true;
    update(1.0f);
}

}  // namespace engine
