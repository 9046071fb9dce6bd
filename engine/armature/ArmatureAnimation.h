// The animation player of an armature: turns elapsed time into per-bone poses for the playing
// movement, with blending, looping, speed and movement / frame events. Pure time, no nodes: the
// Armature node steps it with the frame time and applies the poses to its bones.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

enum class MovementEventType {
    Start,         // the first step of a movement after play()
    Complete,      // a movement that does not loop reached its last frame
    LoopComplete,  // a looping movement reached its last frame and starts over
};

// Event data lives only during the callback.
struct FrameEvent {
    const std::string& name;
    // The bone the event belongs to, "" for the whole movement.
    const std::string& bone;
    int frame;
};

class ArmatureAnimation {
public:
    using MovementCallback = std::function<void(MovementEventType type, const std::string& movementName)>;
    using FrameCallback = std::function<void(const FrameEvent& event)>;

    // Null data gives a player without movements (every play is logged and ignored).
    explicit ArmatureAnimation(std::shared_ptr<const ArmatureData> data);

    // Starts a movement at frame 0. `blendFrames` -1 takes the movement's own blend time;
    // `loop` -1 takes the movement's own loop flag, 0 plays once, above 0 loops. Unknown names
    // and indices are logged and change nothing.
    void play(const std::string& name, int blendFrames = -1, int loop = -1);
    void playWithIndex(int index, int blendFrames = -1, int loop = -1);
    // Moves the current movement to `frame` (clamped to it) and plays on from there, or stays.
    void gotoAndPlay(int frame);
    void gotoAndPause(int frame);
    void pause();
    void resume();
    // Ends the movement where it is; the pose stays.
    void stop();

    // Multiplies the playing speed (1 by default; negative values count as 0).
    void setSpeedScale(float scale);
    float getSpeedScale() const { return _speedScale; }

    // A movement is running: started, not paused, not stopped, not complete.
    bool isPlaying() const { return _movement && _playing && !_paused; }
    bool isPaused() const { return _paused; }
    bool isComplete() const { return _complete; }
    // Frames into the current movement.
    float getCurrentFrame() const { return static_cast<float>(_frame); }
    int getCurrentFrameIndex() const;
    // "" before the first play.
    const std::string& getCurrentMovementID() const;

    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    // The armature's description (movements with their durations); null for an empty armature.
    const ArmatureData* getAnimationData() const { return _data.get(); }

    // One callable each; a new one replaces the old (also from inside a callback).
    void setMovementEventCallFunc(MovementCallback callback) { _movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameCallback callback) { _frameCallback = std::move(callback); }

    // Advances by dt seconds at the armature's frame rate and fires the events passed on the way,
    // after the new poses are in place.
    void update(float dt);

    // One pose per bone of the armature data, in its order.
    const std::vector<BonePose>& getPoses() const { return _poses; }
    // Called whenever the poses change (steps, plays, gotos).
    void setPoseListener(std::function<void()> listener) { _poseListener = std::move(listener); }

private:
    struct PendingEvent {
        bool isFrameEvent = false;
        MovementEventType type = MovementEventType::Start;
        const FrameEventData* frameEvent = nullptr;
        std::string movementName;
    };

    void startMovement(int index, int blendFrames, int loop);
    void moveTo(int frame, bool paused);
    void collectFrameEvents(double after, double upTo, std::vector<PendingEvent>& out) const;
    void refreshPoses();
    void dispatch(const std::vector<PendingEvent>& events);

    std::shared_ptr<const ArmatureData> _data;
    const MovementData* _movement = nullptr;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _startPending = false;
    float _speedScale = 1.0f;
    // Double, so that long loops do not drift.
    double _frame = 0.0;
    // Frame events above this frame and up to the current one are due.
    double _eventFloor = -1.0;

    std::vector<BonePose> _poses;
    std::vector<BonePose> _blendFrom;
    double _blendTotal = 0.0;
    double _blendElapsed = 0.0;

    MovementCallback _movementCallback;
    FrameCallback _frameCallback;
    std::function<void()> _poseListener;
};

}  // namespace engine
