// Instant actions: calls, visibility changes and removal of the node, as steps of a sequence.
#pragma once

#include <functional>

#include "engine/action/ActionInstant.h"

namespace engine {

// Calls a function. Its reverse is a copy: a reversed sequence makes the same call.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : _function(std::move(function)) {}

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;

private:
    std::function<void()> _function;
};

// Calls a function with the node the action runs on. Its reverse is a copy.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    explicit CallFuncN(std::function<void(Node*)> function) : _function(std::move(function)) {}

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> _function;
};

// Removes the node from its parent, by default with cleanup (which stops its actions, this one
// included: later steps of the same sequence do not run). Cannot be undone: the reverse logs once
// and is a copy.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

private:
    bool _cleanup;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    // A Hide.
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    // A Show.
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Flips the node's visibility; its own reverse.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;
};

}  // namespace engine
