/*
 * Adapts a label node and a text widget to one set of operations and runs the styling procedure on
 * top of them. of() picks the adapter by the node's dynamic type; apply() and fitInto() then work
 * through the virtual calls without knowing which node is behind them. An adapter holds a plain
 * reference and does not retain its node, so it may be used only while the node is alive.
 * Wrapping, font and kerning come before shrinkToFit(), which measures their result.
 */
#include "game/data/FontStyleTarget.h"

#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "game/data/FontStylePreset.h"

namespace {

constexpr float kSmallestFontSize = 1.0f;
constexpr float kShrinkStep = 1.0f;

class LabelTarget final : public FontStyleTarget {
public:
    explicit LabelTarget(engine::Label& label) : _label(label) {}

    void wrapAt(float width) override { _label.setMaxLineWidth(width); }
    void setFont(const std::string& fontFile, float size) override {
        // Changed as a copy and set back whole, so the other settings of the configuration stay as
        // they were.
        engine::TTFConfig config = _label.getTTFConfig();
        config.fontFilePath = fontFile;
        config.fontSize = size;
        _label.setTTFConfig(config);
    }
    float fontSize() const override { return _label.getTTFConfig().fontSize; }
    void setFontSize(float size) override {
        // A label drawn in a system font has no font file; re-applying the configuration would
        // turn it into a TrueType label without one.
        if (_label.getTTFConfig().fontFilePath.empty()) {
            _label.setSystemFontSize(size);
            return;
        }
        engine::TTFConfig config = _label.getTTFConfig();
        config.fontSize = size;
        _label.setTTFConfig(config);
    }
    void setTextColor(const engine::Color4B& color) override { _label.setTextColor(color); }
    void setKerning(float kerning) override { _label.setAdditionalKerning(kerning); }
    engine::Size renderedSize() const override { return _label.getContentSize(); }
    void enableOutline(const engine::Color4B& color, int size) override { _label.enableOutline(color, size); }
    void enableShadow(const engine::Color4B& color, const engine::Size& offset, int blurRadius) override {
        _label.enableShadow(color, offset, blurRadius);
    }

private:
    engine::Label& _label;
};

class TextWidgetTarget final : public FontStyleTarget {
public:
    explicit TextWidgetTarget(engine::Text& text) : _text(text) {}

    void wrapAt(float width) override {
        // The fixed text area is cleared and the widget set to follow its content first, so that
        // the size measured later is that of the wrapped text.
        _text.setTextAreaSize(engine::Size::zero());
        _text.ignoreContentAdaptWithSize(true);
        _text.getLabel()->setMaxLineWidth(width);
    }
    void setFont(const std::string& fontFile, float size) override {
        _text.setFontName(fontFile);
        _text.setFontSize(size);
    }
    float fontSize() const override { return _text.getFontSize(); }
    void setFontSize(float size) override { _text.setFontSize(size); }
    void setTextColor(const engine::Color4B& color) override { _text.setTextColor(color); }
    void setKerning(float kerning) override { _text.getLabel()->setAdditionalKerning(kerning); }
    engine::Size renderedSize() const override { return _text.getVirtualRendererSize(); }
    void enableOutline(const engine::Color4B& color, int size) override { _text.enableOutline(color, size); }
    void enableShadow(const engine::Color4B& color, const engine::Size& offset, int blurRadius) override {
        _text.enableShadow(color, offset, blurRadius);
    }

private:
    engine::Text& _text;
};

}  // namespace

std::unique_ptr<FontStyleTarget> FontStyleTarget::of(engine::Node* node) {
    // A dynamic_cast of a null pointer gives null, so a null node falls through both tests to the
    // last return.
    if (auto* label = dynamic_cast<engine::Label*>(node)) return std::make_unique<LabelTarget>(*label);
    if (auto* text = dynamic_cast<engine::Text*>(node)) return std::make_unique<TextWidgetTarget>(*text);
    return nullptr;
}

void FontStyleTarget::apply(const FontStylePreset& style) {
    const auto maxWidth = static_cast<float>(style.maxWidth);
    const auto maxHeight = static_cast<float>(style.maxHeight);
    // Wrapping needs both limits: with maxWidth 200 and maxHeight 0 no wrap width is set here, and
    // the width limit acts through shrinking alone.
    if (maxWidth > 0.0f && maxHeight > 0.0f) wrapAt(maxWidth);
    setFont(style.font, static_cast<float>(style.fontSize));
    setTextColor(style.fontColor);
    setKerning(static_cast<float>(style.kernings));
    shrinkToFit(maxWidth, maxHeight);
    // Done after the shrinking, so neither effect takes part in the measuring above.
    if (style.outlineEnable) enableOutline(style.outlineColor, style.outline);
    if (style.shadowEnable) {
        enableShadow(style.shadowColor,
                     {static_cast<float>(style.shadowOffsetX), static_cast<float>(style.shadowOffsetY)},
                     style.shadowBlurRadius);
    }
}

void FontStyleTarget::fitInto(float maxWidth, float maxHeight, float size) {
    if (maxWidth > 0.0f && maxHeight > 0.0f) wrapAt(maxWidth);
    // With a size of 0 or less the current one stays, so a repeated fit starts from the already
    // shrunk size and does not grow the text back.
    if (size > 0.0f) setFontSize(size);
    shrinkToFit(maxWidth, maxHeight);
}

// Measures again before each step, because wrapped text can change its line breaks and height with
// the font size. A text 210 wide at size 24 in a box 200 wide goes to 23, and on to 22 if it is
// still too wide. No step ends below 1: size 2 can become 1, while size 1.5 stays.
void FontStyleTarget::shrinkToFit(float maxWidth, float maxHeight) {
    const auto tooBig = [&] {
        const engine::Size size = renderedSize();
        return (maxHeight > 0.0f && size.height > maxHeight) || (maxWidth > 0.0f && size.width > maxWidth);
    };
    while (tooBig() && fontSize() - kShrinkStep >= kSmallestFontSize) setFontSize(fontSize() - kShrinkStep);
}
