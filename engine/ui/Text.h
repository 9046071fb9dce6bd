// A text widget: a widget that draws through an inner label, sized by its text (the default) or
// by a fixed text area that the text is aligned and wrapped in.
#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace engine {

class Text : public Widget {
public:
    // Autoreleased. A font name naming a font file (found through FileUtils) uses that file;
    // any other name is a system font.
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _label->getString(); }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setTextColor(const Color4B& color) { _label->setTextColor(color); }
    const Color4B& getTextColor() const { return _label->getTextColor(); }

    // A zero area follows the text; otherwise the text wraps and aligns inside it, and (when
    // content adaptation is not ignored) the widget takes its size.
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return _areaSize; }
    void setTextHorizontalAlignment(TextHAlign alignment);
    void setTextVerticalAlignment(TextVAlign alignment);
    TextHAlign getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }
    TextVAlign getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }

    void enableOutline(const Color4B& color, int size = 1) {
        _label->enableOutline(color, size);
        layoutLabel();
    }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blur = 0) {
        _label->enableShadow(color, offset, blur);
    }
    void disableEffect() {
        _label->disableEffect();
        layoutLabel();
    }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    // The inner label.
    Node* getVirtualRenderer() override { return _label.get(); }
    Label* getLabel() const { return _label.get(); }
    // What the text covers as laid out now.
    Size getVirtualRendererSize() const override { return _label->getContentSize(); }
    Size getAutoRenderSize() const { return _label->getContentSize(); }

    // Follows changes made on the inner label directly (font, line width).
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    Text() = default;
    Widget* createCloneInstance() const override { return Text::create(); }
    void copySpecialProperties(const Widget& model) override;
    bool isCloneableChild(const Node* child) const override { return child != _label.get(); }

private:
    void applyFont();
    // Places the label in the middle of the widget and, when the size follows the text, resizes.
    void layoutLabel();

    RefPtr<Label> _label;
    std::string _fontName;
    float _fontSize = 20.0f;
    Size _areaSize;
};

}  // namespace engine
