/*
 * Advances a fractional frame position with time and poses the target's nodes from the tracks at
 * that position. startWithTarget() looks up one node per track, and from then on every jump or
 * step writes the pose through applyFrame(). The goto calls choose the range and the playing
 * state, which step() reads. Reaching the end frame shows that frame, then wraps or stops, and
 * calls the callback last.
 */
#include "engine/ui/TimelineAction.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// A frame position this close below the end counts as the end (float frame times).
constexpr double kFrameEpsilon = 1e-4;

Node* findByPath(Node& root, std::string_view path) {
    if (path.empty()) return &root;
    Node* node = &root;
    while (node && !path.empty()) {
        const auto slash = path.find('/');
        const std::string name(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // A lone name (or a segment hidden inside a widget's inner parts) is searched deeper.
        Node* child = node->getChildByName(name);
        // Each path segment tries direct children first and searches deeper only on a miss, so a
        // near node wins over a deeper one of the same name. A segment found nowhere makes node
        // null, which ends the loop and is returned.
        node = child ? child : node->findDescendantByName(name);
    }
    return node;
}

}  // namespace

TimelineAction* TimelineAction::create(std::shared_ptr<const TimelineData> data) {
    auto* action = new TimelineAction();
    action->_data = std::move(data);
    action->_end = action->getDuration();
    action->autorelease();
    return action;
}

// The copy shares the timeline data but not the playback state: it is paused at frame 0 with the
// full range until told to play.
TimelineAction* TimelineAction::clone() const {
    TimelineAction* copy = create(_data);
    copy->_speed = _speed;
    copy->_lastFrameCallback = _lastFrameCallback;
    return copy;
}

void TimelineAction::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, getDuration(), loop);
}

void TimelineAction::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    const int duration = getDuration();
    _start = std::clamp(startFrame, 0, duration);
    // The end is clamped against the already clamped start, so an end before the start gives a
    // one-frame range. Such a range stops at the next step even when looping is asked for.
    _end = std::clamp(endFrame, _start, duration);
    _frame = _start;
    _loop = loop;
    _playing = true;
    applyFrame();
}

void TimelineAction::gotoFrameAndPause(int frame) {
    _frame = std::clamp(frame, 0, getDuration());
    _playing = false;
    applyFrame();
}

void TimelineAction::play(const std::string& animationName, bool loop) {
    const TimelineAnimationInfo* info = _data ? _data->findAnimation(animationName) : nullptr;
    if (!info) {
        logWarning("timeline: no animation named '%s'", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(info->startFrame, info->endFrame, loop);
}

bool TimelineAction::isAnimationInfoExists(const std::string& name) const {
    return _data && _data->findAnimation(name) != nullptr;
}

// The epsilon keeps float error from reporting the frame before: 11.99995 gives 12, not 11.
int TimelineAction::getCurrentFrame() const { return static_cast<int>(std::floor(_frame + kFrameEpsilon)); }

void TimelineAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    resolveNodes();
    applyFrame();
}

void TimelineAction::resolveNodes() {
    _nodes.clear();
    Node* root = getTarget();
    if (!root || !_data) return;
    for (const auto& track : _data->tracks) {
        Node* node = findByPath(*root, track.node);
        if (!node)
            logWarning("timeline: no node '%s' under '%s'", track.node.c_str(), root->getName().c_str());
        // Null is stored too, because applyFrame() pairs nodes with tracks by index.
        _nodes.push_back(retained(node));
    }
}

void TimelineAction::applyFrame() {
    // Before startWithTarget() the node list is empty, so a goto call only stores its frame and
    // the pose is applied once the action starts.
    if (!_data || _nodes.size() != _data->tracks.size()) return;
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        if (_nodes[i]) applyTrack(_data->tracks[i], *_nodes[i], static_cast<float>(_frame));
    }
}

void TimelineAction::step(float dt) {
    if (!_playing || !_data) return;
    // A callback may stop this action (and drop the manager's reference) while it runs.
    RefPtr<TimelineAction> keepAlive(this);
    _frame += static_cast<double>(dt) * _data->frameRate * _speed;
    if (_frame < _end - kFrameEpsilon) {
        applyFrame();
        return;
    }
    const double overflow = _frame - _end;
    _frame = _end;
    applyFrame();
    if (_loop && _end > _start) {
        // Time past the end carries into the next loop: with range 10 to 20, a position of 23 or
        // 33 wraps to 13. The clamp to 0 covers a position just under the end, where overflow is
        // slightly negative. The wrapped pose is drawn by the next step, as this one shows the end
        // frame.
        _frame = _start + std::fmod(std::max(0.0, overflow), static_cast<double>(_end - _start));
    } else {
        _playing = false;
    }
    // Runs on a copy, so the callback may replace or clear itself, and after the state is settled,
    // so it may start another range.
    if (auto callback = _lastFrameCallback) callback();
}

}  // namespace engine
