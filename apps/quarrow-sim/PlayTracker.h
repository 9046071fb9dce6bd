// Follows a game through the events it sends: which stage of play it is in (title, loading,
// camera sweep, play, final scene) and when the milestones of a game were reached.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class RapidEvent;

namespace sim {

struct Milestone {
    // "first gift", "tool lv2", "bomb reveal", "earth 3", "end".
    std::string name;
    std::int64_t frame = 0;
    double seconds = 0.0;
    // Dig position in metres.
    float depth = 0.0f;
};

class PlayTracker {
public:
    // What a milestone is stamped with: the frame, the simulated time and the depth now.
    using Now = std::function<Milestone()>;
    // The id of the current tool, "" when there is none.
    using CurrentTool = std::function<std::string()>;
    using MilestoneSink = std::function<void(const Milestone& milestone)>;

    PlayTracker(Now now, CurrentTool currentTool)
        : _now(std::move(now)), _currentTool(std::move(currentTool)) {}

    void onEvent(const RapidEvent& event);
    void onDialogPushed(const std::string& dialogClass);

    // "title", "loading", "sweep", "play" or "final".
    std::string playState() const;
    bool reachedEnd() const { return _final; }
    const std::vector<Milestone>& milestones() const { return _milestones; }
    int giftsOpened() const { return _gifts; }
    // Told of each milestone as it is reached.
    void setMilestoneSink(MilestoneSink sink) { _sink = std::move(sink); }

private:
    void reach(const std::string& name);

    Now _now;
    CurrentTool _currentTool;
    MilestoneSink _sink;
    std::vector<Milestone> _milestones;
    std::set<std::string> _reached;
    bool _touched = false;
    bool _sweeping = false;
    bool _final = false;
    int _gifts = 0;
};

}  // namespace sim
