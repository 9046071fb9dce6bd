// The instantiations the game uses, compiled once.
#include <string>

#include "game/nodes/SetValue.h"
#include "game/nodes/SetValueBySetter.h"

template class SetValueBySetter<float>;
template class SetValueBySetter<std::string>;
template class SetValue<bool>;
