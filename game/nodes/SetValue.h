// An instant step of an action sequence that writes a fixed value through a pointer (a prop
// sets its own flag after a delay). The pointed-to object must outlive the action.
#pragma once

#include <utility>

#include "engine/action/ActionInstant.h"
#include "engine/core/Ref.h"

template <typename T>
class SetValue : public engine::ActionInstant {
public:
    // Built directly, then autoreleased by whoever builds it (or use make()).
    SetValue(T value, T* destination) : _value(std::move(value)), _destination(destination) {}
    static SetValue* make(T value, T* destination) {
        return engine::makeAutoreleased<SetValue>(std::move(value), destination);
    }

    SetValue* clone() const override { return make(_value, _destination); }
    SetValue* reverse() const override { return clone(); }

    void update(float) override {
        if (_destination) *_destination = _value;
    }

private:
    T _value;
    T* _destination;
};

extern template class SetValue<bool>;
