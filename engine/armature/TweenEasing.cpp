/*
 * Maps each easing to its file name and its curve through one table. Loading code turns names into
 * enum values with easingFromName, and applyEasing then bends linear progress with the matching
 * curve. Both search the table from the front.
 */
#include "engine/armature/TweenEasing.h"

#include <array>
#include <utility>

#include "engine/action/EaseCurves.h"

namespace engine {

namespace {

struct NamedEasing {
    std::string_view name;
    TweenEasing easing;
    float (*curve)(float);
};

// Steps instead of blending: 0.99 still gives 0, and 1 gives 1.
float hold(float t) { return t >= 1.0f ? 1.0f : 0.0f; }

// A new easing needs a row here as well as an enum value; without one its name is not found and
// applyEasing treats it as linear.
constexpr std::array kEasings{
    NamedEasing{"linear", TweenEasing::Linear, ease::linear},
    NamedEasing{"hold", TweenEasing::Hold, hold},
    NamedEasing{"quadIn", TweenEasing::QuadIn, ease::quadraticIn},
    NamedEasing{"quadOut", TweenEasing::QuadOut, ease::quadraticOut},
    NamedEasing{"quadInOut", TweenEasing::QuadInOut, ease::quadraticInOut},
    NamedEasing{"quartIn", TweenEasing::QuartIn, ease::quarticIn},
    NamedEasing{"quartOut", TweenEasing::QuartOut, ease::quarticOut},
    NamedEasing{"quartInOut", TweenEasing::QuartInOut, ease::quarticInOut},
    NamedEasing{"sineIn", TweenEasing::SineIn, ease::sineIn},
    NamedEasing{"sineOut", TweenEasing::SineOut, ease::sineOut},
    NamedEasing{"sineInOut", TweenEasing::SineInOut, ease::sineInOut},
    NamedEasing{"expoIn", TweenEasing::ExpoIn, ease::exponentialIn},
    NamedEasing{"expoOut", TweenEasing::ExpoOut, ease::exponentialOut},
    NamedEasing{"expoInOut", TweenEasing::ExpoInOut, ease::exponentialInOut},
    NamedEasing{"backIn", TweenEasing::BackIn, ease::backIn},
    NamedEasing{"backOut", TweenEasing::BackOut, ease::backOut},
    NamedEasing{"backInOut", TweenEasing::BackInOut, ease::backInOut},
};

}  // namespace

float applyEasing(TweenEasing easing, float t) {
    for (const auto& entry : kEasings) {
        if (entry.easing == easing) return entry.curve(t);
    }
    // Reached for values without a table row, which keep their linear progress.
    return t;
}

std::optional<TweenEasing> easingFromName(std::string_view name) {
    for (const auto& entry : kEasings) {
        if (entry.name == name) return entry.easing;
    }
    return std::nullopt;
}

}  // namespace engine
