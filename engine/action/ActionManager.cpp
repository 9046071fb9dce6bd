/*
 * Keeps the running actions grouped by node and steps them once per update(). The list of targets
 * owns the entries and sets the stepping order, while the map finds the entry of a node. Removal
 * has two stages: markRemoved() flags and stops an action, then sweep() erases flagged actions and
 * empty entries and gives back their references. Since sweep() does nothing while an update() is
 * running, actions may add, remove or pause others from inside their own step.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Counts nested update() calls, also when an action's callback throws.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DepthGuard() { --_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& _depth;
};

}  // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    const auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// A finished action can stay listed until it is flagged and swept, so being listed is not enough
// to count as running.
bool ActionManager::isLive(const RunningAction& running) {
    return !running.removed && !running.action->isDone();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logWarning("ActionManager::addAction: null %s ignored", action ? "target" : "action");
        return;
    }
    // The original target survives stop(), so it leads to the entry where the action last ran. An
    // action that was never started has a null one, which matches no entry.
    if (const TargetActions* previous = find(action->getOriginalTarget())) {
        for (const RunningAction& running : previous->actions) {
            if (running.action == action && !running.removed) {
                logWarning(
                    "ActionManager::addAction: the action is already running; stop it before running it "
                    "again");
                return;
            }
        }
    }
    // An existing entry keeps its own pause state; `paused` matters just for the first action of a
    // node.
    TargetActions* entry = find(target);
    if (!entry) {
        target->retain();
        auto created = std::make_unique<TargetActions>(TargetActions{target, {}, paused});
        entry = created.get();
        _byTarget.emplace(target, entry);
        // Entries are held by pointer, so growing the list leaves the addresses stored in the map
        // valid.
        _targets.push_back(std::move(created));
    }
    action->retain();
    entry->actions.push_back({action});
    // Started last, so the action is already listed and retained if its start calls back into the
    // manager.
    action->startWithTarget(target);
}

void ActionManager::markRemoved(TargetActions& entry, std::size_t index) {
    RunningAction& running = entry.actions[index];
    if (running.removed) return;
    // Set before stop(), so that a nested removal of the same action returns above instead of
    // stopping it twice.
    running.removed = true;
    // stop() may reach back into the manager; `running` is not used after it.
    running.action->stop();
}

void ActionManager::removeAllActions() {
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        TargetActions& entry = *_targets[i];
        for (std::size_t j = 0; j < entry.actions.size(); ++j) markRemoved(entry, j);
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = find(target);
    if (!entry) return;
    for (std::size_t j = 0; j < entry->actions.size(); ++j) markRemoved(*entry, j);
    sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetActions* entry = find(action->getOriginalTarget());
    if (!entry) return;
    for (std::size_t j = 0; j < entry->actions.size(); ++j) {
        if (entry->actions[j].action == action && !entry->actions[j].removed) {
            markRemoved(*entry, j);
            break;
        }
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        logWarning("ActionManager::removeActionByTag: %d is not a tag", tag);
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) return;
    for (std::size_t j = 0; j < entry->actions.size(); ++j) {
        // Takes the first live match and leaves later actions with the same tag running.
        if (isLive(entry->actions[j]) && entry->actions[j].action->getTag() == tag) {
            markRemoved(*entry, j);
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) {
        logWarning("ActionManager::removeAllActionsByTag: %d is not a tag", tag);
        return;
    }
    TargetActions* entry = find(target);
    if (!entry) return;
    for (std::size_t j = 0; j < entry->actions.size(); ++j) {
        // Unlike the single removal, this also takes finished actions that are still listed.
        if (entry->actions[j].action->getTag() == tag) markRemoved(*entry, j);
    }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const TargetActions* entry = find(target);
    if (!entry) return nullptr;
    for (const RunningAction& running : entry->actions) {
        // No reference is added for the caller, who must retain the action to keep it beyond its
        // run.
        if (isLive(running) && running.action->getTag() == tag) return running.action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetActions* entry = find(target);
    if (!entry) return 0;
    return static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(), isLive));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t running = 0;
    for (const auto& entry : _targets) {
        running +=
            static_cast<std::size_t>(std::count_if(entry->actions.begin(), entry->actions.end(), isLive));
    }
    return running;
}

void ActionManager::pauseTarget(Node* target) {
    // A node without an entry has nowhere to store the pause, so the call has no effect on actions
    // added later.
    if (TargetActions* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetActions* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    {
        // The inner block ends the guard before the sweep() below, which would otherwise see a
        // depth above 0 and return.
        const DepthGuard guard(_updateDepth);
        // Entries are neither erased nor reordered while stepping (sweep waits for depth 0), so
        // indices stay valid; what is appended meanwhile lies past the counts taken here.
        const std::size_t targetCount = _targets.size();
        // With 3 targets at the start, a fourth added by a callback is left out of this pass.
        for (std::size_t i = 0; i < targetCount; ++i) {
            TargetActions& entry = *_targets[i];
            const std::size_t actionCount = entry.actions.size();
            // The pause is read before each action, so an action that pauses its own node holds
            // back the ones after it in the same frame.
            for (std::size_t j = 0; j < actionCount && !entry.paused; ++j) {
                if (entry.actions[j].removed) continue;
                // The pointer is copied because step() may append to this vector and move its
                // elements. The manager's reference keeps the action alive, as nothing is swept
                // during the pass.
                Action* action = entry.actions[j].action;
                if (!action->isDone()) action->step(dt);
                // Looked up again by index, since the step may have removed the action itself.
                // Finished actions are flagged here, in the frame that completes them.
                if (!entry.actions[j].removed && action->isDone()) markRemoved(entry, j);
            }
        }
    }
    sweep();
}

void ActionManager::sweep() {
    if (_updateDepth > 0) return;
    // Containers are made consistent before anything is released: a release can free a node, and
    // its destructor calls back into the manager.
    std::vector<Ref*> releases;
    for (auto it = _targets.begin(); it != _targets.end();) {
        TargetActions& entry = **it;
        std::erase_if(entry.actions, [&releases](const RunningAction& running) {
            if (running.removed) releases.push_back(running.action);
            return running.removed;
        });
        if (entry.actions.empty()) {
            // Queued behind the entry's own actions, so the manager lets go of the node after
            // them. The target must be read before the erase below destroys the entry.
            releases.push_back(entry.target);
            _byTarget.erase(entry.target);
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
    // The list is local, so a release that leads to another sweep() works on a list of its own.
    for (Ref* object : releases) object->release();
}

}  // namespace engine
