// The action that plays a layout's timeline on a loaded tree: run it on the root, then go to a
// frame and play (once or looping) or pause, or play a named animation. It never finishes by
// itself; it stops with its node.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/TimelineData.h"

namespace engine {

class TimelineAction : public Action {
public:
    // Autoreleased; null data gives an empty timeline (no frames, no tracks).
    static TimelineAction* create(std::shared_ptr<const TimelineData> data);

    TimelineAction* clone() const override;
    // A timeline cannot run backwards; a clone.
    TimelineAction* reverse() const override { return clone(); }

    // Plays from `startFrame` to the end (or to `endFrame`), then stops there or starts over.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPause(int frame);
    // Plays a named animation's range; unknown names are logged and change nothing.
    void play(const std::string& animationName, bool loop);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isAnimationInfoExists(const std::string& name) const;

    int getCurrentFrame() const;
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    // The timeline's last frame.
    int getDuration() const { return _data ? _data->duration : 0; }
    // Multiplies the frame rate.
    void setTimeSpeed(float speed) { _speed = std::max(0.0f, speed); }
    float getTimeSpeed() const { return _speed; }

    // Called each time the end frame is reached (every loop; once without looping).
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    TimelineAction() = default;

    void resolveNodes();
    void applyFrame();

    std::shared_ptr<const TimelineData> _data;
    // Track index -> the node it animates (null when the tree has no such node).
    std::vector<RefPtr<Node>> _nodes;
    double _frame = 0.0;
    int _start = 0;
    int _end = 0;
    bool _loop = false;
    bool _playing = false;
    float _speed = 1.0f;
    std::function<void()> _lastFrameCallback;
};

}  // namespace engine
