// An instant step of an action sequence that hands a fixed value to a setter (play a sound,
// set the map position).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/action/ActionInstant.h"
#include "engine/core/Ref.h"

template <typename T>
class SetValueBySetter : public engine::ActionInstant {
public:
    using Setter = std::function<void(T)>;

    // The setter must be set.
    static SetValueBySetter* create(T value, Setter setter) {
        return engine::makeAutoreleased<SetValueBySetter>(std::move(value), std::move(setter));
    }
    SetValueBySetter(T value, Setter setter) : _value(std::move(value)), _setter(std::move(setter)) {}

    SetValueBySetter* clone() const override { return create(_value, _setter); }
    // Nothing to undo: a reversed sequence makes the same call.
    SetValueBySetter* reverse() const override { return clone(); }

    void update(float) override { _setter(_value); }

private:
    T _value;
    Setter _setter;
};

extern template class SetValueBySetter<float>;
extern template class SetValueBySetter<std::string>;
