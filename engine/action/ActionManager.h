// Runs the actions of every target, once per frame, and lets them be paused per target.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Targets are stepped in the order they got their first action, each target's actions in the
// order they were added. The manager retains every action while it runs and each target while it
// has actions, so an action that removes its node (RemoveSelf, a callback) cannot free it mid-step.
// Adding or removing actions during update() is safe: removed actions are not stepped again,
// added ones start stepping on the next update.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. A paused addition waits for resumeTarget.
    // Pausing is per target: `paused` sets the state of a target that has no actions yet; a target
    // that has some keeps its state. An action that already runs is not added twice.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Removes the first running action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    // The first running (not finished, not removed) action of the target with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    // Actions of the target that are neither finished nor removed.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Running actions of all targets together.
    std::size_t getNumberOfRunningActions() const;

    // Pausing only affects a target that has actions; it is forgotten when its last action ends.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every running action by dt seconds. Actions added or removed meanwhile are safe.
    void update(float dt);

private:
    struct RunningAction {
        Action* action;  // retained
        bool removed = false;
    };
    struct TargetActions {
        Node* target;  // retained while the entry exists
        std::vector<RunningAction> actions;
        bool paused = false;
    };

    TargetActions* find(const Node* target) const;
    static bool isLive(const RunningAction& running);
    // Marks the action removed and stops it; the reference goes at the next sweep.
    void markRemoved(TargetActions& entry, std::size_t index);
    // Releases removed actions and targets left without actions, unless update() is stepping.
    void sweep();

    std::vector<std::unique_ptr<TargetActions>> _targets;
    std::unordered_map<const Node*, TargetActions*> _byTarget;
    int _updateDepth = 0;
};

}  // namespace engine
