#include "apps/quarrow-sim/PlayTracker.h"

#include <array>
#include <string_view>

#include "game/app/RapidEvent.h"

namespace sim {
namespace {

// The dialogs that a gift in the ground opens.
constexpr std::array<std::string_view, 4> kGiftDialogs = {"PropDialog", "BuffDialog", "WisdomDialog",
                                                          "FileDialog"};

constexpr std::string_view kEarthPrefix = "show earth ";

}  // namespace

void PlayTracker::onEvent(const RapidEvent& event) {
    const std::string& name = event.name;
    if (name == "remove touch start tip") {
        _touched = true;
    } else if (name == "remove logo scene") {
        _touched = true;
        _sweeping = true;
    } else if (name == "base prop change") {
        if (const std::string tool = _currentTool ? _currentTool() : std::string{}; !tool.empty()) reach("tool " + tool);
    } else if (name == "show bomb") {
        reach("bomb reveal");
    } else if (name.rfind(kEarthPrefix, 0) == 0) {
        reach("earth " + name.substr(kEarthPrefix.size()));
    } else if (name == "show final scene") {
        _final = true;
        reach("end");
    }
}

void PlayTracker::onDialogPushed(const std::string& dialogClass) {
    for (const std::string_view gift : kGiftDialogs) {
        if (dialogClass == gift) {
            ++_gifts;
            reach("first gift");
            return;
        }
    }
}

std::string PlayTracker::playState() const {
    if (_final) return "final";
    if (_sweeping) return _currentTool && !_currentTool().empty() ? "play" : "sweep";
    return _touched ? "loading" : "title";
}

void PlayTracker::reach(const std::string& name) {
    if (!_reached.insert(name).second) return;
    Milestone milestone = _now ? _now() : Milestone{};
    milestone.name = name;
    _milestones.push_back(milestone);
    if (_sink) _sink(milestone);
}

}  // namespace sim
