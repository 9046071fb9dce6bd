// Finds the game's buttons on screen the way a player sees them: by the node's name or the text
// of a label inside it, among the buttons that are shown (the button and all its parents
// visible), front-most first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"

class ButtonBase;

namespace engine {
class Node;
}

namespace sim {

struct FoundButton {
    ButtonBase* button = nullptr;
    // The middle of its touch area, in design coordinates: where a finger presses it.
    engine::Vec2 point;
};

// Every shown button under `root`, the front-most (last drawn) first.
std::vector<FoundButton> shownButtons(engine::Node& root);

// The front-most shown button that has the name, or that shows it as the text of a label or
// text widget inside it.
std::optional<FoundButton> findShownButton(engine::Node& root, const std::string& name);

// The button's own name or that of its normal view: a button made from a layout's node keeps
// that node, with the layout's name, as its normal view.
bool isNamed(const ButtonBase& button, const std::string& name);

bool isShown(const engine::Node& node);

}  // namespace sim
