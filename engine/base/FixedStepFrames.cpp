#include "engine/base/FixedStepFrames.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Display frames jitter around their period: a step is taken when this fraction of it is
// still missing, so that a 60 Hz display steps once in every frame instead of now none, now two.
constexpr double kEarly = 0.25;

}  // namespace

FixedStepFrames::FixedStepFrames(double step, int maxSteps)
    : _step(step > 0.0 && std::isfinite(step) ? step : 1.0 / 60.0), _maxSteps(std::max(1, maxSteps)) {}

int FixedStepFrames::advance(double elapsed) {
    if (!(elapsed > 0.0) || !std::isfinite(elapsed)) return 0;
    _carried += std::min(elapsed, _step * _maxSteps);
    const int steps = std::min(_maxSteps, static_cast<int>(std::floor(_carried / _step + kEarly)));
    _carried -= steps * _step;
    // A stall beyond the steps taken is dropped, not paid back later.
    _carried = std::clamp(_carried, -kEarly * _step, _step);
    return steps;
}

}  // namespace engine
