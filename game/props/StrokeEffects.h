// What a strike of a tool role shows and sounds like: the stroke sound (on rock or in ground)
// and the short effect armatures, one row per tool avatar.
#pragma once

#include <functional>

class Role;

enum class StrokeEffectRow { LV1, LV2, LV3, LV5 };

namespace stroke_effects {

// Plays row `row` for `role`, into the role controller's particle container.
void show(StrokeEffectRow row, const Role& role);

// A uniform number in [0, 1) for each use; the C library's 48-bit generator unless replaced.
using RandomSource = std::function<double()>;
// An empty source goes back to the default. Returns the previous source.
RandomSource setRandomSource(RandomSource source);

}  // namespace stroke_effects
