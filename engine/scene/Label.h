// A node that draws text: TrueType fonts, system fonts or BMFont files, wrapped and aligned,
// with outline and shadow, each letter reachable as a sprite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Sprite;
class Texture2D;
struct BMFontData;

// A TrueType/OpenType font file (found through FileUtils) at a size; the outline thickness is
// part of the font's configuration because it changes the glyph pictures.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(std::string file, float size, int outline = 0)
        : fontFilePath(std::move(file)), fontSize(size), outlineSize(outline) {}
};

enum class LabelEffect { Outline, Shadow, All };

class Label : public Node {
public:
    // Defaults: left and top aligned, no box. A missing font file is logged once and the
    // system fonts draw instead.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(), TextHAlign hAlign = TextHAlign::Left,
                                TextVAlign vAlign = TextVAlign::Top);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlign hAlign = TextHAlign::Left, float maxLineWidth = 0.0f);
    // A font of the system by name ("" or an unknown name: the system's fallback chain).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
    // Null (with a log line) when the .fnt file cannot be read.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlign hAlign = TextHAlign::Left, float maxLineWidth = 0.0f);
    static Label* create();

    ~Label() override;

    // ---- Text and font ----------------------------------------------------------------------
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Letters (code points) in the string; getLetter takes indices below this.
    int getStringLength() const { return static_cast<int>(_layout.letters.size()); }

    // Switches the label to this TrueType font.
    void setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float fontSize);
    // Switches the label to a BMFont; false (logged, label unchanged) when it cannot be read.
    bool setBMFontFilePath(const std::string& fntFile);
    // The .fnt file of a BMFont label, "" for the others.
    const std::string& getBMFontFilePath() const { return _bmFontFile; }
    // The size glyphs are drawn at (a BMFont's own size for BMFont labels).
    float getRenderingFontSize() const;

    // ---- Layout -----------------------------------------------------------------------------
    // Lines wrap at this width (0: only at newlines).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _style.maxLineWidth; }
    // A fixed box that the text is aligned in and that is the content size; a zero side
    // follows the text. A non-zero width wraps too.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _style.dimensions; }
    void setWidth(float width) { setDimensions(width, _style.dimensions.height); }
    void setHeight(float height) { setDimensions(_style.dimensions.width, height); }
    void setAlignment(TextHAlign hAlign, TextVAlign vAlign);
    void setHorizontalAlignment(TextHAlign hAlign) { setAlignment(hAlign, _style.vAlign); }
    void setVerticalAlignment(TextVAlign vAlign) { setAlignment(_style.hAlign, vAlign); }
    TextHAlign getHorizontalAlignment() const { return _style.hAlign; }
    TextVAlign getVerticalAlignment() const { return _style.vAlign; }
    // Distance between baselines; 0 restores the font's own.
    void setLineHeight(float height);
    // The distance between baselines in use.
    float getLineHeight() const;
    // Extra space between letters (may be negative).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _style.additionalKerning; }
    // Picks regional CJK glyph forms ("zh-Hans", "zh-Hant", "ja", "ko"); "" = the app default.
    void setLanguage(const std::string& language);

    // ---- Colour and effects -----------------------------------------------------------------
    // The fill colour, multiplied by the node's displayed colour and opacity. Default white.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // TrueType and system fonts only; a size of 0 or less keeps the configured outline size
    // (at least 1). Changes the glyph pictures, so the content grows by the outline.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    // Drawn under the text, `offset` away in the label's space; `blurRadius` in points. Like a
    // drop shadow it lies outside the content size.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void disableEffect() { disableEffect(LabelEffect::All); }
    void disableEffect(LabelEffect effect);
    bool isOutlineEnabled() const { return _outlineEnabled; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }

    // ---- Letters ----------------------------------------------------------------------------
    // A sprite standing for letter `index`: its colour, opacity, visibility and transform
    // (relative to where the letter sits) apply to that letter. Null for letters that draw
    // nothing (spaces, newlines) and for indices out of range. The sprite is a child of the
    // label and is replaced when the text or the font changes.
    Sprite* getLetter(int index);

    // What was laid out: glyph quads in the label's space, lines, the atlas.
    const TextLayout& getLayout() const { return _layout; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label();

private:
    enum class FontKind { TrueType, System, BMFont };

    void relayout();
    void dropLetters();
    void uploadPictures();
    // Where letter `index` sits when its sprite is untouched: its glyphs' box (label space).
    Rect letterBounds(int index) const;
    // The shadow blur's tap spacing in units, and the atlas pixels it needs around glyphs.
    float shadowBlurStep() const;
    int blurPadding() const;

    FontKind _fontKind = FontKind::System;
    std::string _text;
    TTFConfig _ttfConfig;
    std::string _systemFontName;
    std::string _bmFontFile;
    std::shared_ptr<const BMFontData> _bmFont;
    TextStyle _style;
    std::string _reportedMissingFont;

    TextLayout _layout;
    RefPtr<Texture2D> _atlas;
    std::vector<RefPtr<Texture2D>> _pages;
    // The page files `_pages` were looked up for: a new text in the same font keeps them.
    std::vector<std::string> _pageFiles;
    std::vector<RefPtr<Sprite>> _letters;

    Color4B _textColor;
    bool _outlineEnabled = false;
    Color4B _outlineColor{0, 0, 0, 255};
    bool _shadowEnabled = false;
    Color4B _shadowColor{0, 0, 0, 128};
    Size _shadowOffset{2.0f, -2.0f};
    int _shadowBlur = 0;
};

}  // namespace engine
