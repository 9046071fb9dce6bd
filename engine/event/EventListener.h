// The base of the listeners that the event dispatcher calls. A listener is either bound to a
// node (scene-graph priority: the front-most node is asked first) or has a fixed priority.
#pragma once

#include <cstdint>

#include "engine/core/Ref.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };

    Type getType() const { return _type; }

    // A disabled listener stays registered but is not called (enabled by default).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // True while the bound node is off the running scene (or paused); never for fixed priorities.
    bool isPaused() const { return _paused; }
    // The node this listener is bound to, or null (fixed priority, or not registered).
    Node* getSceneGraphNode() const { return _node; }
    // 0 for listeners bound to a node.
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

    // Whether the callbacks that the dispatcher needs are set; the dispatcher refuses others.
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

    // The dispatcher dropped this listener; whatever it held for deliveries goes.
    virtual void onUnregistered() {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    // Tells a registration apart from an earlier one of the same object, so that a listener
    // removed and added again during a dispatch is not called by that dispatch.
    std::uint64_t _registration = 0;
};

}  // namespace engine
