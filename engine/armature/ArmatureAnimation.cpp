/*
 * Plays the movements of an armature: it advances a frame position, samples a pose for each bone
 * and reports movement and frame events. Starting a movement or jumping to a frame resets the
 * playback state and refreshes the poses at once, while update() moves time on. Events met during
 * an update are gathered first and dispatched last, after the state and poses are settled, so a
 * callback can start another movement without update() overwriting it. The pose listener is told
 * after each refresh.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A frame position this close below the end counts as the end, so that a sum of float frame
// times completes a movement on the frame where it should.
constexpr double kFrameEpsilon = 1e-4;
// Frame events sitting exactly on the start frame fire when playing begins there.
constexpr double kBeforeStart = 0.5;
// Loops played through one by one in a single update; more are folded (see update).
constexpr double kMaxLoopsPerUpdate = 4.0;

// Gives getCurrentMovementID() something lasting to return a reference to when no movement is set.
const std::string kNoMovement;

}  // namespace

ArmatureAnimation::ArmatureAnimation(std::shared_ptr<const ArmatureData> data) : _data(std::move(data)) {
    if (_data) {
        // One pose per bone in the data's order; refreshPoses() uses the same index for bones,
        // tracks and poses.
        for (const auto& bone : _data->bones) _poses.push_back(bone.rest);
    }
}

void ArmatureAnimation::play(const std::string& name, int blendFrames, int loop) {
    const int index = _data ? _data->movementIndex(name) : -1;
    if (index < 0) {
        logWarning("armature '%s' has no movement '%s'", _data ? _data->name.c_str() : "", name.c_str());
        return;
    }
    startMovement(index, blendFrames, loop);
}

void ArmatureAnimation::playWithIndex(int index, int blendFrames, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        logWarning("armature '%s' has no movement number %d (it has %d)", _data ? _data->name.c_str() : "",
                   index, getMovementCount());
        return;
    }
    startMovement(index, blendFrames, loop);
}

void ArmatureAnimation::startMovement(int index, int blendFrames, int loop) {
    _movement = &_data->movements[static_cast<std::size_t>(index)];
    // A negative loop or blendFrames takes the movement's own setting. For loop, 0 plays once and
    // a positive value repeats.
    _loop = loop < 0 ? _movement->loop : loop > 0;
    _blendTotal = blendFrames < 0 ? _movement->blendFrames : blendFrames;
    _blendElapsed = 0.0;
    // Blending begins from the poses held now, even if they are themselves midway through a blend.
    _blendFrom = _poses;
    _frame = 0.0;
    // Event frames must lie strictly above the floor, so -0.5 lets an event on frame 0 through.
    _eventFloor = -kBeforeStart;
    _playing = true;
    _paused = false;
    _complete = false;
    // The Start event waits for the next update, so the callback does not run inside play().
    _startPending = true;
    refreshPoses();
}

void ArmatureAnimation::gotoAndPlay(int frame) { moveTo(frame, false); }

void ArmatureAnimation::gotoAndPause(int frame) { moveTo(frame, true); }

void ArmatureAnimation::moveTo(int frame, bool paused) {
    if (!_movement) {
        logWarning("armature '%s': go to frame %d without a movement", _data ? _data->name.c_str() : "",
                   frame);
        return;
    }
    // Out-of-range frames are clamped to the movement. A jump to frame 10 sets the floor to 9.5,
    // so an event on frame 10 is still ahead.
    _frame = std::clamp(frame, 0, _movement->duration);
    _eventFloor = _frame - kBeforeStart;
    // A jump drops any blend and shows the frame's own pose.
    _blendTotal = 0.0;
    _playing = true;
    _paused = paused;
    _complete = false;
    refreshPoses();
}

void ArmatureAnimation::pause() { _paused = true; }

void ArmatureAnimation::resume() { _paused = false; }

// Frame and poses stay as they are. resume() clears only _paused, so playing again takes a play or
// goto call.
void ArmatureAnimation::stop() { _playing = false; }

void ArmatureAnimation::setSpeedScale(float scale) {
    _speedScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    // The epsilon makes a position of 11.99995 count as frame 12 instead of 11.
    return static_cast<int>(std::floor(_frame + kFrameEpsilon));
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return _movement ? _movement->name : kNoMovement;
}

int ArmatureAnimation::getMovementCount() const {
    return _data ? static_cast<int>(_data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (_data) {
        for (const auto& movement : _data->movements) names.push_back(movement.name);
    }
    return names;
}

void ArmatureAnimation::update(float dt) {
    if (!isPlaying()) return;
    std::vector<PendingEvent> events;
    const std::string& name = _movement->name;
    if (_startPending) {
        _startPending = false;
        events.push_back({false, MovementEventType::Start, nullptr, name});
    }
    // Seconds become frames here: 0.5 s at 24 frames per second, speed scale 1 and movement speed
    // 0.5 advance 6 frames. A negative dt counts as no advance.
    const double advance =
        std::max(0.0, static_cast<double>(dt) * _data->frameRate * _speedScale * _movement->speed);
    // Blend time runs in these scaled frames too, so speed changes affect it.
    _blendElapsed += advance;
    const double end = _movement->duration;
    double target = _frame + advance;
    // Each pass handles one stretch up to the end of the movement. With 10 looping frames,
    // position 8 and an advance of 15, the target goes 23, 13, 3: two LoopComplete events, then a
    // rest at frame 3.
    for (;;) {
        if (target < end - kFrameEpsilon) {
            collectFrameEvents(_eventFloor, target, events);
            _eventFloor = _frame = target;
            break;
        }
        collectFrameEvents(_eventFloor, end, events);
        if (!_loop) {
            // Lands exactly on the last frame, whatever the overshoot, so the final pose is
            // sampled there.
            _frame = end;
            _playing = false;
            _complete = true;
            events.push_back({false, MovementEventType::Complete, nullptr, name});
            break;
        }
        events.push_back({false, MovementEventType::LoopComplete, nullptr, name});
        // Back below frame 0, so that events on the first frame fire again in the new loop.
        _eventFloor = -kBeforeStart;
        // With 10 frames, 57 left over is past four loops and folds to 7, while 33 is played
        // through loop by loop.
        target = std::max(0.0, target - end);
        // A looping movement of zero length could never get below its end, so it leaves after one
        // LoopComplete per update.
        if (end <= 0.0) {
            _frame = 0.0;
            break;
        }
        // A huge speed or frame rate from a damaged file (or a huge time step) would pass millions
        // of loops in one update, each with its events; the loops past a few fold into the last.
        if (!(target < end * kMaxLoopsPerUpdate))
            target = std::isfinite(target) ? std::fmod(target, end) : 0.0;
    }
    refreshPoses();
    dispatch(events);
}

void ArmatureAnimation::collectFrameEvents(double after, double upTo, std::vector<PendingEvent>& out) const {
    for (const auto& event : _movement->events) {
        const double frame = event.frame;
        // The lower bound is exclusive and the upper one inclusive, with the epsilon admitting an
        // event that rounding left just ahead.
        if (frame > after && frame <= upTo + kFrameEpsilon)
            out.push_back({true, MovementEventType::Start, &event, {}});
    }
}

void ArmatureAnimation::refreshPoses() {
    if (!_movement) return;
    // Testing the total first also keeps the division below away from zero. After 4 of 10 blend
    // frames the weight is 0.4.
    const bool blending = _blendTotal > 0.0 && _blendElapsed < _blendTotal;
    const float blend = blending ? static_cast<float>(_blendElapsed / _blendTotal) : 1.0f;
    for (std::size_t i = 0; i < _poses.size(); ++i) {
        BonePose target = sampleTrack(_movement->tracks[i], _data->bones[i].rest, static_cast<float>(_frame));
        if (blending) {
            // The display comes from the new movement at once; only the rest of the pose is
            // blended.
            const int display = target.displayIndex;
            target = interpolate(_blendFrom[i], target, blend);
            target.displayIndex = display;
        }
        _poses[i] = target;
    }
    // Also reached from play and goto calls, so the listener can show the new pose without waiting
    // for an update.
    if (_poseListener) _poseListener();
}

void ArmatureAnimation::dispatch(const std::vector<PendingEvent>& events) {
    // The callback members are read again for each event, so replacing or clearing one takes
    // effect from the next event in the list.
    for (const auto& event : events) {
        // Copies: a callback may replace itself while it runs.
        if (event.isFrameEvent) {
            if (auto callback = _frameCallback) {
                callback(FrameEvent{event.frameEvent->name, event.frameEvent->bone, event.frameEvent->frame});
            }
        } else if (auto callback = _movementCallback) {
            callback(event.type, event.movementName);
        }
    }
}

}  // namespace engine
