/*
 * Creates delays and copies them; a wait is the same backwards, so reversing just clones.
 */
#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float seconds) { return makeAutoreleased<DelayTime>(seconds); }

DelayTime* DelayTime::clone() const { return create(getDuration()); }

DelayTime* DelayTime::reverse() const { return clone(); }

}  // namespace engine
