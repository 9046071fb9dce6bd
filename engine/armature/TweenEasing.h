// Keyframe easing shared by skeletal movements and layout timelines: how a value travels from
// one keyframe to the next, named in the files ("linear", "hold", "quadOut" ...).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class TweenEasing {
    Linear,
    Hold,  // keeps the keyframe's value until the next keyframe
    QuadIn,
    QuadOut,
    QuadInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    BackIn,
    BackOut,
    BackInOut,
};

// Eased progress for linear progress t in [0, 1]. Hold gives 0 until t reaches 1.
float applyEasing(TweenEasing easing, float t);
// Empty for names the files do not know.
std::optional<TweenEasing> easingFromName(std::string_view name);

}  // namespace engine
