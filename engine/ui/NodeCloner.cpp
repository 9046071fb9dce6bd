/*
 * Copies a node together with its subtree. Widgets clone themselves, while sprites and labels are
 * rebuilt from their visible settings and other kinds become plain nodes. The shared node
 * properties are then copied over, and the children follow recursively.
 */
#include "engine/ui/NodeCloner.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

Sprite* cloneSprite(const Sprite& from) {
    Sprite* copy = nullptr;
    // The frame is tried first; a bare texture also needs its rectangle and rotation to show the
    // same part.
    if (from.getSpriteFrame()) {
        copy = Sprite::createWithSpriteFrame(from.getSpriteFrame());
    } else if (from.getTexture()) {
        copy =
            Sprite::createWithTexture(from.getTexture(), from.getTextureRect(), from.isTextureRectRotated());
    } else {
        copy = Sprite::create();
    }
    copy->setFlippedX(from.isFlippedX());
    copy->setFlippedY(from.isFlippedY());
    copy->setBlendMode(from.getBlendMode());
    // The program is passed on as it is, so both sprites use the same one.
    copy->setProgram(from.getProgram());
    return copy;
}

Label* cloneLabel(const Label& from) {
    Label* copy = Label::create();
    // An empty font path marks a label using the system font, where only the size is carried over.
    if (!from.getTTFConfig().fontFilePath.empty()) {
        copy->setTTFConfig(from.getTTFConfig());
    } else {
        copy->setSystemFontSize(from.getRenderingFontSize());
    }
    copy->setAlignment(from.getHorizontalAlignment(), from.getVerticalAlignment());
    copy->setMaxLineWidth(from.getMaxLineWidth());
    copy->setDimensions(from.getDimensions().width, from.getDimensions().height);
    copy->setAdditionalKerning(from.getAdditionalKerning());
    copy->setTextColor(from.getTextColor());
    // The outline width is held in the font configuration, so it is read from there and not from
    // the label.
    if (from.isOutlineEnabled()) copy->enableOutline(from.getOutlineColor(), from.getTTFConfig().outlineSize);
    if (from.isShadowEnabled()) {
        copy->enableShadow(from.getShadowColor(), from.getShadowOffset(), from.getShadowBlurRadius());
    }
    copy->setString(from.getString());
    return copy;
}

}  // namespace

// Writes only properties that every Node has and leaves parent and children alone. Type-specific
// state must be copied separately.
void copyNodeProperties(const Node& from, Node& to) {
    to.setName(from.getName());
    to.setTag(from.getTag());
    to.setLocalZOrder(from.getLocalZOrder());
    to.setAnchorPoint(from.getAnchorPoint());
    to.setIgnoreAnchorPointForPosition(from.isIgnoreAnchorPointForPosition());
    to.setContentSize(from.getContentSize());
    to.setPosition(from.getPosition());
    to.setScale(from.getScaleX(), from.getScaleY());
    to.setRotation(from.getRotation());
    to.setSkewX(from.getSkewX());
    to.setSkewY(from.getSkewY());
    to.setVisible(from.isVisible());
    to.setCascadeColorEnabled(from.isCascadeColorEnabled());
    to.setCascadeOpacityEnabled(from.isCascadeOpacityEnabled());
    to.setColor(from.getColor());
    to.setOpacity(from.getOpacity());
}

Node* cloneNode(const Node* node) {
    if (!node) return nullptr;
    // Tested first because a widget's clone handles its own inner nodes, such as an ImageView's
    // sprite, which a plain child copy would duplicate.
    if (const auto* widget = dynamic_cast<const Widget*>(node)) return widget->clone();
    Node* copy = nullptr;
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        copy = cloneSprite(*sprite);
    } else if (const auto* label = dynamic_cast<const Label*>(node)) {
        copy = cloneLabel(*label);
    } else {
        // typeid compares the exact class, so a real Node passes silently while a derived one is
        // reported. The static flag limits this to one warning per run, whatever kinds follow.
        if (typeid(*node) != typeid(Node)) {
            static bool logged = false;
            if (!logged) {
                logged = true;
                logWarning("cloneNode: '%s' is of a kind that is copied as a plain node",
                           node->getName().c_str());
            }
        }
        copy = Node::create();
    }
    // Runs after the type-specific copy so that the original's size and colour win over what
    // building the copy set.
    copyNodeProperties(*node, *copy);
    // Labels make their letters as children; those are not part of the copy.
    if (!dynamic_cast<const Label*>(node)) {
        for (const Node* child : node->getChildren())
            copy->addChild(cloneNode(child), child->getLocalZOrder());
    }
    return copy;
}

}  // namespace engine
