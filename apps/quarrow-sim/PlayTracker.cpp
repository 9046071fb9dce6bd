/*
 * Turns game events and pushed dialogs into a coarse play state and a list of milestones. Both
 * handlers set flags or counters and pass names to reach(), which records a name once and tells
 * the sink. playState() is worked out from the flags on request, asking the tool callback again.
 */
#include "apps/quarrow-sim/PlayTracker.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/base/EventNames.h"
#include "game/base/RapidEvent.h"

namespace sim {
namespace {

// The dialogs that a gift in the ground opens.
constexpr std::array<std::string_view, 4> kGiftDialogs = {"PropDialog", "BuffDialog", "WisdomDialog",
                                                          "FileDialog"};

constexpr std::string_view kFirstTool = "lv1";

}  // namespace

void PlayTracker::onEvent(const RapidEvent& event) {
    const std::string& name = event.name;
    if (name == events::kRemoveTouchStartTip.name) {
        _touched = true;
    } else if (name == events::kRemoveLogoScene.name) {
        _touched = true;
        _sweeping = true;
    } else if (name == events::kBasePropChange.name) {
        // The first tool is there from the start; it comes back only when a better one wears out.
        const std::string tool = _currentTool ? _currentTool() : std::string{};
        // A change that leaves no tool, or the first one, is no milestone; "lv2" becomes "tool
        // lv2".
        if (!tool.empty() && tool != kFirstTool) reach("tool " + tool);
    } else if (name == events::kShowBomb.name) {
        reach("bomb reveal");
    } else if (const auto stage = events::matchPattern(events::kShowEarthPattern, name)) {
        // "show earth 3", not "show earth btn".
        reach("earth " + std::string(*stage));
    } else if (name == events::kShowFinalScene.name) {
        _final = true;
        reach("end");
    }
}

void PlayTracker::onDialogPushed(const std::string& dialogClass) {
    for (const std::string_view gift : kGiftDialogs) {
        if (dialogClass == gift) {
            // Each gift is counted, but reach() keeps just the first as a milestone.
            ++_gifts;
            reach("first gift");
            return;
        }
    }
}

std::string PlayTracker::playState() const {
    // The latest stage is tested first, since the earlier flags stay set.
    if (_final) return "final";
    if (_sweeping) return _currentTool && !_currentTool().empty() ? "play" : "sweep";
    return _touched ? "loading" : "title";
}

void PlayTracker::reach(const std::string& name) {
    // A repeated name is dropped here, so a milestone keeps the stamp of its first time.
    if (!_reached.insert(name).second) return;
    Milestone milestone = _now ? _now() : Milestone{};
    // Set after _now(), whose result supplies the frame, time and depth but not the name.
    milestone.name = name;
    _milestones.push_back(milestone);
    if (_sink) _sink(milestone);
}

}  // namespace sim
