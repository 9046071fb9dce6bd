// The base of every action: something that changes a node over time, driven by the ActionManager.
// FiniteTimeAction adds a duration, so that actions can be placed one after another.
#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh, unstarted copy with the same parameters (the tag is not copied), autoreleased.
    virtual Action* clone() const = 0;
    // An action that undoes this one when run after it, autoreleased. Absolute actions that
    // cannot be undone without knowing their start log once and return a clone (see each class).
    virtual Action* reverse() const = 0;

    // Binds the action to the node and resets its progress; the ActionManager calls it once per run.
    virtual void startWithTarget(Node* target);
    // Ends the run: the action lets go of its target. Safe to call more than once.
    virtual void stop();
    // Advances by dt seconds. A caller other than the ActionManager must hold a reference on the
    // action while it steps it.
    virtual void step(float dt);
    // Applies progress t, 0 at the start and 1 at the end (eases may go slightly beyond).
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    // The node being changed; null before the start and after stop().
    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was started on; kept after stop().
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

private:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action that ends after a known number of seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

    float getDuration() const { return _duration; }
    // Negative or non-finite durations become 0, with a log line.
    void setDuration(float seconds);

protected:
    FiniteTimeAction() = default;

private:
    float _duration = 0.0f;
};

}  // namespace engine
