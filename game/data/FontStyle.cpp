/*
 * Routes a node and a style name to the styling code: the node is wrapped in a FontStyleTarget,
 * the preset is looked up for the current language, and the preset is applied to the target.
 * Strings are set before styles, because fitting a text to its box measures the string the node
 * holds. Bracket highlighting is a separate step that works on the string already shown.
 */
#include "game/data/FontStyle.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/BracketedWords.h"
#include "game/data/FontStylePreset.h"
#include "game/data/FontStyleTarget.h"
#include "game/data/I18N.h"

namespace {

constexpr engine::Color3B kSpecialWordColor{56, 244, 136};

void applyNamedStyle(engine::Node* node, const std::string& styleName) {
    const auto target = FontStyleTarget::of(node);
    // Checked before the lookup, so a node that cannot be styled causes neither a preset search
    // nor its log lines.
    if (!target) return;
    const auto style = FontStylePreset::find(styleName, I18N::getInstance()->getLanguageType());
    if (style) target->apply(*style);
}

}  // namespace

void setLabelFontStyle(engine::Label* label, const std::string& styleName) {
    applyNamedStyle(label, styleName);
}

void setTextFontStyle(engine::Text* text, const std::string& styleName) { applyNamedStyle(text, styleName); }

void FontStyle::setStringAndFontStyle(engine::Node* node, const std::string& text,
                                      const std::string& styleName) {
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
        setLabelFontStyle(label, styleName);
    } else if (auto* widget = dynamic_cast<engine::Text*>(node)) {
        widget->setString(text);
        setTextFontStyle(widget, styleName);
    }
}

engine::Label* FontStyle::createLabelWithStyle(const std::string& text, const std::string& styleName) {
    engine::Label* label = engine::Label::create();
    setStringAndFontStyle(label, text, styleName);
    return label;
}

void FontStyle::setMaxSize(engine::Node* node, float maxWidth, float maxHeight, int fontSize) {
    if (const auto target = FontStyleTarget::of(node))
        target->fitInto(maxWidth, maxHeight, static_cast<float>(fontSize));
}

void FontStyle::setGreenColorForSpecialWords(engine::Node* node) {
    if (auto* widget = dynamic_cast<engine::Text*>(node)) node = widget->getLabel();
    auto* label = dynamic_cast<engine::Label*>(node);
    if (label == nullptr) return;
    const BracketedWords words = BracketedWords::find(label->getString());
    // Set before the colouring, since the indices refer to letters of the new string: in "[Go]
    // now" letters 1 and 2 turn green.
    label->setString(words.text);
    for (const int index : words.highlighted) {
        if (engine::Sprite* letter = label->getLetter(index)) letter->setColor(kSpecialWordColor);
    }
}
