// The base of everything the event dispatcher delivers. Events are transient values: they live
// on the sender's stack for the length of one dispatch; do not keep pointers to them.
#pragma once

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };

    virtual ~Event() = default;

    Type getType() const { return _type; }

    // No listener after the current one receives this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

    // The node of the listener being called (null for fixed-priority listeners and outside delivery).
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    explicit Event(Type type) : _type(type) {}
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

private:
    friend class EventDispatcher;

    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
