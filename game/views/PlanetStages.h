// The planet the player cracks on the way down, as the earth dialog and the share card both draw
// it: its armature, the user-data key of the stage it last showed, and the animation of a stage.
#pragma once

#include <string>

#include "game/base/DialogTextFormat.h"

namespace planet_stages {

inline constexpr const char* kArmature = "earth";
inline constexpr const char* kShownStepKey = "earth show step";

// "0" followed by the step.
inline std::string animation(int step) { return dialog_text::formatInt("0%d", step); }

}  // namespace planet_stages
