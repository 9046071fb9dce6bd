// The help key of a desktop keyboard: F1 opens the help dialog over whatever is on screen, as
// the help button of the title does, since desktop players press F1 for help.
#pragma once

#include "engine/event/KeyCode.h"

namespace help_key {

inline constexpr engine::KeyCode kKey = engine::KeyCode::F1;

// Listens for the key over every scene the program runs (once; installing again replaces it).
void install();
// Opens the help dialog on the running scene unless it is the front-most dialog already. False
// when nothing was opened.
bool openHelp();

}  // namespace help_key
