// The game's own timed actions, for code that builds action sequences.
#pragma once

#include "game/views/ArmatureAction.h"
#include "game/views/CsbAction.h"
#include "game/views/PlayArmature.h"
#include "game/views/RepeatForeverRandom.h"
#include "game/views/SetValue.h"
#include "game/views/SetValueBySetter.h"
#include "game/views/TweenFloatBySetter.h"
