/*
 * Draws text through an inner label and keeps the widget's size and the label's place in
 * agreement. While content adaptation is ignored, the widget takes the label's size; otherwise the
 * widget's size is given to the label as its text area. Setters that affect the layout change the
 * label and then call layoutLabel, which is repeated before each draw.
 */
#include "engine/ui/Text.h"

#include "engine/base/FileUtils.h"

namespace engine {

Text* Text::create() {
    auto* text = new Text();
    text->init();
    text->autorelease();
    return text;
}

Text* Text::create(const std::string& string, const std::string& fontName, float fontSize) {
    Text* text = create();
    // The fields are set directly so that the font is applied once, with both values in place.
    text->_fontName = fontName;
    text->_fontSize = fontSize;
    text->applyFont();
    text->setString(string);
    return text;
}

bool Text::init() {
    if (!Widget::init()) return false;
    _label = retained(Label::create());
    _label->setAlignment(TextHAlign::Left, TextVAlign::Top);
    Node::addChild(_label.get());
    applyFont();
    return true;
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    layoutLabel();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    applyFont();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    applyFont();
}

void Text::applyFont() {
    if (!_fontName.empty() && FileUtils::getInstance()->isFileExist(_fontName)) {
        // Starts from the label's current configuration, so settings other than file and size
        // survive a font change.
        TTFConfig config = _label->getTTFConfig();
        config.fontFilePath = _fontName;
        config.fontSize = _fontSize;
        _label->setTTFConfig(config);
    } else {
        _label->setSystemFontName(_fontName);
        _label->setSystemFontSize(_fontSize);
    }
    layoutLabel();
}

void Text::setTextAreaSize(const Size& size) {
    _areaSize = size;
    _label->setDimensions(size.width, size.height);
    layoutLabel();
}

void Text::setTextHorizontalAlignment(TextHAlign alignment) {
    _label->setHorizontalAlignment(alignment);
    layoutLabel();
}

void Text::setTextVerticalAlignment(TextVAlign alignment) {
    _label->setVerticalAlignment(alignment);
    layoutLabel();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    layoutLabel();
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The label does not exist yet if this is called before init creates it.
    if (_label && !isIgnoreContentAdaptWithSize()) {
        // A fixed size is the text area.
        _areaSize = size;
        _label->setDimensions(size.width, size.height);
    }
    if (_label) _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Text::layoutLabel() {
    if (!_label) return;
    // Calls Widget's version, not the override above, which is for sizes given from outside.
    if (isIgnoreContentAdaptWithSize()) Widget::setContentSize(_label->getContentSize());
    _label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Text::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Runs before drawing, so a change made directly on the label shows in the same frame.
    layoutLabel();
    Widget::visit(renderer, parentToWorld);
}

// Expects a model that is a Text, as the cast is unchecked. The font goes first and the text after
// the area, so the string is laid out with its final settings.
void Text::copySpecialProperties(const Widget& model) {
    const auto& text = static_cast<const Text&>(model);
    _fontName = text._fontName;
    _fontSize = text._fontSize;
    applyFont();
    _label->setAlignment(text.getTextHorizontalAlignment(), text.getTextVerticalAlignment());
    _label->setMaxLineWidth(text._label->getMaxLineWidth());
    _label->setAdditionalKerning(text._label->getAdditionalKerning());
    _label->setTextColor(text.getTextColor());
    if (text._label->isOutlineEnabled()) _label->enableOutline(text._label->getOutlineColor());
    if (text._label->isShadowEnabled()) {
        _label->enableShadow(text._label->getShadowColor(), text._label->getShadowOffset(),
                             text._label->getShadowBlurRadius());
    }
    setTextAreaSize(text._areaSize);
    setString(text.getString());
    // Bypasses the override, which for a fixed size would replace the copied _areaSize with the
    // content size. The last layoutLabel then centres the label and, if the size follows the text,
    // measures it again.
    Widget::setContentSize(text.getContentSize());
    layoutLabel();
}

}  // namespace engine
