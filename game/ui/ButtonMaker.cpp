/*
 * Builds buttons around existing nodes and puts each one in the tree where its node stood. A
 * single node goes through convertSpriteToBtn and makeSimpleBtn; a container with two child views
 * goes through convertTwoViews, which the normal/pressed and the index variants share. Views leave
 * their old parent before the button gets them, held by a RefPtr meanwhile. Null nodes and missing
 * children are logged and answered with null before the tree is changed.
 */
#include "game/ui/ButtonMaker.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/data/FontStyle.h"
#include "game/ui/ButtonBase.h"

namespace {

constexpr float kPressedScale = 1.1f;

// The scales are absolute, not relative: the view goes to 1.1 on touch and to 1.0 on release, so
// the effects suit a view whose resting scale is 1. The view is looked up at each touch, which
// allows for it being absent.
void addScaleEffects(ButtonBase* button) {
    button->setTouchBeginEffect([](ButtonBase* pressed) {
        if (engine::Node* view = pressed->getNormalView()) view->setScale(kPressedScale);
    });
    button->setTouchEndEffect([](ButtonBase* released) {
        if (engine::Node* view = released->getNormalView()) view->setScale(1.0f);
    });
}

// Takes the child out of its parent, alive, placed at the origin for its new parent.
engine::RefPtr<engine::Node> detachChild(engine::Node* container, const char* name) {
    // The reference is taken before the removal, which drops the parent's own and could otherwise
    // delete the child.
    engine::RefPtr<engine::Node> child(container->getChildByName(name));
    if (child) {
        child->removeFromParentAndCleanup(false);
        child->setPosition(0.0f, 0.0f);
    }
    return child;
}

// The button takes the container's place; the container leaves the tree.
void replaceContainer(engine::Node* container, ButtonBase* button) {
    if (engine::Node* parent = container->getParent()) {
        parent->addChild(button);
        button->setPosition(container->getPosition());
        // Comes after the position has been read: the parent may hold the last reference, so the
        // container may be gone after this.
        container->removeFromParent();
    } else {
        // A container without a parent only passes on its position; the caller has to add the
        // button somewhere.
        button->setPosition(container->getPosition());
    }
}

ButtonBase* convertTwoViews(engine::Node* container, const char* normalName, const char* pressedName,
                            bool scaleEffects) {
    if (container == nullptr) {
        engine::logWarning("cannot convert a null node to a button");
        return nullptr;
    }
    // Both names are checked before either child is detached, so a failure leaves the container
    // whole.
    if (!container->getChildByName(normalName) || !container->getChildByName(pressedName)) {
        engine::logWarning("button container \"%s\" lacks its child \"%s\" or \"%s\"",
                           container->getName().c_str(), normalName, pressedName);
        return nullptr;
    }
    const auto normal = detachChild(container, normalName);
    const auto pressed = detachChild(container, pressedName);
    ButtonBase* button = ButtonBase::create();
    button->setNormalView(normal.get());
    button->setPressedView(pressed.get());
    button->setTouchArea(normal->getContentSize(), {0.5f, 0.5f});
    if (scaleEffects) addScaleEffects(button);
    // Last, because the container may be freed here; both views have left it by now.
    replaceContainer(container, button);
    return button;
}

}  // namespace

ButtonBase* ButtonMaker::makeSimpleBtn(engine::Node* node, const engine::Size& size) {
    if (node == nullptr) {
        engine::logWarning("cannot make a button of a null node");
        return nullptr;
    }
    ButtonBase* button = ButtonBase::create();
    button->setNormalView(node);
    button->setTouchArea(size, {0.5f, 0.5f});
    addScaleEffects(button);
    return button;
}

ButtonBase* ButtonMaker::convertSpriteToBtn(engine::Node* node) {
    if (node == nullptr) {
        engine::logWarning("cannot convert a null node to a button");
        return nullptr;
    }
    // Keeps the node alive between leaving its parent and being handed to the button.
    const engine::RefPtr<engine::Node> keep(node);
    engine::Node* parent = node->getParent();
    // Read before the node is moved to the origin: a node at (120, 40) ends at (0, 0) inside a
    // button at (120, 40).
    const engine::Vec2 position = node->getPosition();
    if (parent) node->removeFromParentAndCleanup(false);
    node->setPosition(0.0f, 0.0f);
    ButtonBase* button = makeSimpleBtn(node, node->getContentSize());
    if (parent) parent->addChild(button);
    button->setPosition(position);
    // Lets a fade of the button reach the node inside it.
    button->setCascadeOpacityEnabled(true);
    return button;
}

ButtonBase* ButtonMaker::convertBtnWithNormalAndPressedView(engine::Node* container) {
    return convertTwoViews(container, "normal", "pressed", true);
}

ButtonBase* ButtonMaker::convertIndexBtn(engine::Node* container) {
    ButtonBase* button = convertTwoViews(container, "selected", "unselected", false);
    if (button) button->setIndexMode(false);
    return button;
}

ButtonBase* convertSpriteToBtnAndSetTextWithFontStyle(engine::Node* node, const std::string& text,
                                                      const std::string& styleName) {
    // A null node skips the text and goes on to convertSpriteToBtn, which logs it and returns
    // null.
    if (node) FontStyle::setStringAndFontStyle(node->getChildByName("label"), text, styleName);
    return ButtonMaker::convertSpriteToBtn(node);
}
