/*
 * Walks a node tree in drawing order, keeps the buttons that are visible up to the root, and pairs
 * each with the world point to press. The search by name or text runs over that list from the
 * front, so the first match is the one drawn last. Results hold plain pointers into the tree and
 * are worth using only while its nodes live.
 */
#include "apps/quarrow-sim/ButtonFinder.h"

#include <algorithm>

#include "engine/event/DrawingOrder.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/ui/ButtonBase.h"

namespace sim {
namespace {

engine::Vec2 pressPoint(const ButtonBase& button) {
    // A round touch area is centred on the button's origin.
    if (button.getTouchRatio() > 0.0f) return button.convertToWorldSpace(engine::Vec2(0.0f, 0.0f));
    // The rectangle is in the button's own space, so its middle has to be converted like the
    // origin above.
    const engine::Rect area = button.getTouchRect();
    return button.convertToWorldSpace(engine::Vec2(area.getMidX(), area.getMidY()));
}

// Searches the node and then its children, depth first, for the whole text: "Play" does not match
// "Play again".
bool showsText(engine::Node& node, const std::string& text) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && label->getString() == text)
        return true;
    if (const auto* widget = dynamic_cast<const engine::Text*>(&node); widget && widget->getString() == text)
        return true;
    return std::any_of(node.getChildren().begin(), node.getChildren().end(),
                       [&text](engine::Node* child) { return child != nullptr && showsText(*child, text); });
}

}  // namespace

bool isNamed(const ButtonBase& button, const std::string& name) {
    if (button.getName() == name) return true;
    // A button may have no normal view; then its own name alone decides.
    const engine::Node* view = button.getNormalView();
    return view != nullptr && view->getName() == name;
}

bool isShown(const engine::Node& node) {
    for (const engine::Node* at = &node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) return false;
    }
    return true;
}

std::vector<FoundButton> shownButtons(engine::Node& root) {
    std::vector<FoundButton> found;
    engine::visitInDrawingOrder(root, [&found](engine::Node& node) {
        auto* button = dynamic_cast<ButtonBase*>(&node);
        if (button != nullptr && isShown(*button)) found.push_back({button, pressPoint(*button)});
    });
    // The walk meets the back-most button first, so the list is turned round.
    std::reverse(found.begin(), found.end());
    return found;
}

std::optional<FoundButton> findShownButton(engine::Node& root, const std::string& name) {
    // Name and text count equally: a front button showing the text wins over one behind it that
    // bears the name.
    for (const FoundButton& candidate : shownButtons(root)) {
        if (isNamed(*candidate.button, name) || showsText(*candidate.button, name)) return candidate;
    }
    return std::nullopt;
}

}  // namespace sim
