// Turns display frames into whole steps of the game's frame time, so that a display at 90 or
// 120 Hz plays exactly like one at 60: the world advances in equal steps, as many as the time
// that passed holds: none in some display frames, two after a late one, a few after a stall.
#pragma once

namespace engine {

class FixedStepFrames {
public:
    // `step` seconds per game frame; at most `maxSteps` in one display frame (a longer stall is
    // time lost, as a desktop frame longer than a tenth of a second is).
    explicit FixedStepFrames(double step = 1.0 / 60.0, int maxSteps = 6);

    // The display frame that began `elapsed` seconds after the previous one: how many steps
    // to run in it.
    int advance(double elapsed);
    // The time until now counts for nothing (after the page was hidden).
    void reset() { _carried = 0.0; }

    double step() const { return _step; }

private:
    double _step;
    int _maxSteps;
    // Time passed but not yet stepped; slightly negative when a step was taken a little early.
    double _carried = 0.0;
};

}  // namespace engine
