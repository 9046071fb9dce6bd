// The game's own timed actions, for code that builds action sequences.
#pragma once

#include "game/nodes/ArmatureAction.h"
#include "game/nodes/CsbAction.h"
#include "game/nodes/PlayArmature.h"
#include "game/nodes/RepeatForeverRandom.h"
#include "game/nodes/SetValue.h"
#include "game/nodes/SetValueBySetter.h"
#include "game/nodes/TweenFloatBySetter.h"
