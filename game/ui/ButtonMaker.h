// Turns nodes of a loaded layout (or any node) into buttons that stand where the node stood.
#pragma once

#include <string>

#include "engine/core/Size.h"

namespace engine {
class Node;
}
class ButtonBase;

class ButtonMaker {
public:
    ButtonMaker() = delete;

    // A new button showing `node`, hit by a rectangle `size` large centred on it, that grows the
    // view to 1.1 while pressed. Not added anywhere; null for a null node.
    static ButtonBase* makeSimpleBtn(engine::Node* node, const engine::Size& size);
    // The node moves into a simple button that takes its place (parent and position) in the tree.
    // Null (logged) for a null node.
    static ButtonBase* convertSpriteToBtn(engine::Node* node);
    // The container's children "normal" and "pressed" become the views of a button that replaces
    // the container. Null (logged) when either child is missing.
    static ButtonBase* convertBtnWithNormalAndPressedView(engine::Node* container);
    // A tab: "selected" is the normal view, "unselected" the pressed one; it starts unselected and
    // without scaling. The caller turns index mode on and selects the tabs. Null (logged) when
    // either child is missing.
    static ButtonBase* convertIndexBtn(engine::Node* container);
};

// Sets `text` in style `styleName` on the node's child "label", then converts the node.
ButtonBase* convertSpriteToBtnAndSetTextWithFontStyle(engine::Node* node, const std::string& text,
                                                      const std::string& styleName);
