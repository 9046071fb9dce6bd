// The instantiations the game uses, compiled once.
#include <string>

#include "game/views/SetValue.h"
#include "game/views/SetValueBySetter.h"

template class SetValueBySetter<float>;
template class SetValueBySetter<std::string>;
template class SetValue<bool>;
