#include "game/props/PropContainer.h"

Prop* PropContainer::getCurrentProp() const {
    if (_props.empty()) return nullptr;
    return _type == Type::QUEUE ? _props.front().get() : _props.back().get();
}

void PropContainer::push(Prop* prop) {
    if (!prop) return;
    if (_type == Type::QUEUE) {
        _props.emplace_back(prop);
        if (_props.size() == 1) prop->onTop();
        return;
    }
    if (Prop* covered = getCurrentProp()) covered->leaveTop();
    _props.emplace_back(prop);
    // onTop may push again (a prop that installs another tool); hold the new one meanwhile.
    const engine::RefPtr<Prop> current(getCurrentProp());
    current->onTop();
}

void PropContainer::pop() {
    if (_props.empty()) return;
    const engine::RefPtr<Prop> leaving(getCurrentProp());
    leaving->leaveTop();
    // The prop may be the one whose update is running: the frame's pool keeps it alive.
    leaving->retain();
    leaving->autorelease();
    if (_type == Type::QUEUE) {
        _props.erase(_props.begin());
    } else {
        _props.pop_back();
    }
    if (Prop* next = getCurrentProp()) {
        const engine::RefPtr<Prop> held(next);
        held->onTop();
    }
}

void PropContainer::popAll() {
    while (!_props.empty()) pop();
}

void PropContainer::update(float dt) {
    if (Prop* current = getCurrentProp()) current->update(dt);
}

void PropContainer::touchBegin() {
    if (Prop* current = getCurrentProp()) current->touchBegin();
}

void PropContainer::touchEnd() {
    if (Prop* current = getCurrentProp()) current->touchEnd();
}

void PropContainer::outPut(PropOutPutType type) {
    if (Prop* current = getCurrentProp()) current->outPut(type);
}
