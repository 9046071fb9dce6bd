// One container of props: a queue for buffs (the oldest is current) or a stack for tools (the
// newest is current, the one below returns when it wears out).
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "game/props/Prop.h"

class PropContainer {
public:
    enum class Type {
        // Buffs: a new buff waits until the ones before it are gone.
        QUEUE = 0,
        // Tools: a new tool covers the old one.
        STACK = 1,
    };

    explicit PropContainer(Type type) : _type(type) {}
    virtual ~PropContainer() = default;
    PropContainer(const PropContainer&) = delete;
    PropContainer& operator=(const PropContainer&) = delete;

    virtual Type getType() const { return _type; }

    // Null when empty.
    Prop* getCurrentProp() const;
    bool empty() const { return _props.empty(); }
    std::size_t size() const { return _props.size(); }
    // In insertion order.
    const std::vector<engine::RefPtr<Prop>>& getProps() const { return _props; }

    void push(Prop* prop);
    // The prop taken out stays valid until the end of the frame.
    void pop();
    void popAll();

    // These go to the current prop only.
    void update(float dt);
    void touchBegin();
    void touchEnd();
    void outPut(PropOutPutType type);

private:
    std::vector<engine::RefPtr<Prop>> _props;
    Type _type;
};
