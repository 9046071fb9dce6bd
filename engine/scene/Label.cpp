/*
 * Lays out text with a TrueType, system or bitmap font and draws it as textured quads. Changes
 * that affect the layout go through relayout, which refreshes the style, lays the text out,
 * discards the letter sprites and fetches the textures. Colours and the shadow offset are read
 * only in draw, so changing them costs no layout. Letter sprites are made on request by getLetter,
 * and draw reads their transform, colour, opacity and visibility back. _layout, _letters and the
 * textures must therefore match, as glyphs index into both.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>

#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/text/BMFont.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

namespace {

// A letter's stand-in: the label draws the letter (with its effects, in one batch) from the
// sprite's colour, opacity, visibility and transform; the sprite draws nothing itself.
class LabelLetter final : public Sprite {
public:
    // With a null texture, as when a font page failed to load, the sprite stays without one but
    // can still be moved and tinted.
    static LabelLetter* create(Texture2D* texture, const Rect& textureRect) {
        auto* letter = new LabelLetter();
        letter->init();
        letter->autorelease();
        if (texture) {
            letter->setTexture(texture);
            letter->setTextureRect(textureRect);
        }
        return letter;
    }
    // The letter is a child of the label, so drawing here would show it twice.
    void draw(Renderer&, const AffineTransform&) override {}
};

// BMFont files are parsed once per process; labels share the result.
std::shared_ptr<const BMFontData> sharedBMFont(const std::string& fntFile) {
    // Entries stay for the life of the process. Failures are not stored, so a file that could not
    // be loaded is tried again on the next request.
    static std::map<std::string, std::shared_ptr<const BMFontData>> fonts;
    auto found = fonts.find(fntFile);
    if (found != fonts.end()) return found->second;
    auto font = loadBMFont(fntFile);
    if (!font) return nullptr;
    auto shared = std::make_shared<const BMFontData>(std::move(*font));
    fonts.emplace(fntFile, shared);
    return shared;
}

// Scales the channels by alpha x opacity, rounding to nearest: red 200 with alpha 128 at opacity
// 0.5 gives a factor of about 0.251, so red 50 and alpha 64.
Color4B premultiplied(const Color4B& c, float opacity) {
    const float a = c.a / 255.0f * opacity;
    auto channel = [a](std::uint8_t v) { return static_cast<std::uint8_t>(v * a + 0.5f); };
    return {channel(c.r), channel(c.g), channel(c.b), static_cast<std::uint8_t>(255.0f * a + 0.5f)};
}

// The tint leaves alpha alone; node opacity joins later, in premultiplied.
Color4B tinted(const Color4B& color, const Color3B& tint) {
    const Color3B rgb = multiply(color.rgb(), tint);
    return {rgb, color.a};
}

}  // namespace

Label::Label() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Label::~Label() = default;

Label* Label::create() {
    auto* label = new Label();
    label->init();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    // The factories write the fields directly and lay out once at the end, where a chain of
    // setters would lay out at each step.
    Label* label = create();
    label->_fontKind = FontKind::TrueType;
    label->_ttfConfig = TTFConfig(fontFile, fontSize);
    label->_style.dimensions = dimensions;
    label->_style.hAlign = hAlign;
    label->_style.vAlign = vAlign;
    label->_text = text;
    label->relayout();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlign hAlign,
                            float maxLineWidth) {
    Label* label = create();
    label->_fontKind = FontKind::TrueType;
    label->_ttfConfig = config;
    label->_outlineEnabled = config.outlineSize > 0;
    label->_style.hAlign = hAlign;
    label->_style.maxLineWidth = maxLineWidth;
    label->_text = text;
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    Label* label = create();
    label->_fontKind = FontKind::System;
    label->_systemFontName = fontName;
    label->_ttfConfig.fontSize = fontSize;
    label->_style.dimensions = dimensions;
    label->_style.hAlign = hAlign;
    label->_style.vAlign = vAlign;
    label->_text = text;
    label->relayout();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlign hAlign,
                               float maxLineWidth) {
    // The font is loaded before the label is made, so a failure returns null with nothing to undo.
    auto font = sharedBMFont(fntFile);
    if (!font) return nullptr;
    Label* label = create();
    label->_fontKind = FontKind::BMFont;
    label->_bmFontFile = fntFile;
    label->_bmFont = std::move(font);
    label->_style.hAlign = hAlign;
    label->_style.maxLineWidth = maxLineWidth;
    label->_text = text;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    // Same text, no layout: this also keeps the letter sprites, which a relayout would discard.
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setTTFConfig(const TTFConfig& config) {
    _fontKind = FontKind::TrueType;
    _ttfConfig = config;
    // A config without an outline leaves the flag as it was; the outline size of 0 then makes draw
    // take the plain fill program.
    if (config.outlineSize > 0) _outlineEnabled = true;
    relayout();
}

void Label::setSystemFontName(const std::string& fontName) {
    _fontKind = FontKind::System;
    _systemFontName = fontName;
    relayout();
}

void Label::setSystemFontSize(float fontSize) {
    // The size is shared with the TrueType settings, and relayout copies it into the style from
    // there.
    _ttfConfig.fontSize = fontSize;
    relayout();
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
    auto font = sharedBMFont(fntFile);
    // On failure the label keeps its present font and layout.
    if (!font) return false;
    _fontKind = FontKind::BMFont;
    _bmFontFile = fntFile;
    _bmFont = std::move(font);
    relayout();
    return true;
}

float Label::getRenderingFontSize() const {
    return _fontKind == FontKind::BMFont && _bmFont ? static_cast<float>(_bmFont->size) : _ttfConfig.fontSize;
}

void Label::setMaxLineWidth(float width) {
    _style.maxLineWidth = std::max(0.0f, width);
    relayout();
}

void Label::setDimensions(float width, float height) {
    _style.dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setAlignment(TextHAlign hAlign, TextVAlign vAlign) {
    _style.hAlign = hAlign;
    _style.vAlign = vAlign;
    relayout();
}

void Label::setLineHeight(float height) {
    // 0 means no explicit height; getLineHeight then works one out.
    _style.lineHeight = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    if (_style.lineHeight > 0.0f) return _style.lineHeight;
    // Baselines are measured upwards, so the first line has the larger value and the difference is
    // positive.
    if (_layout.lines.size() >= 2) return _layout.lines[0].baseline - _layout.lines[1].baseline;
    if (_fontKind == FontKind::BMFont && _bmFont) return static_cast<float>(_bmFont->lineHeight);
    // One line: its height is the content's without the outline.
    return _layout.contentSize.height -
           2.0f * static_cast<float>(_outlineEnabled ? _ttfConfig.outlineSize : 0);
}

void Label::setAdditionalKerning(float space) {
    _style.additionalKerning = space;
    relayout();
}

void Label::setLanguage(const std::string& language) {
    _style.language = language;
    relayout();
}

// Read afresh by draw, so no layout is needed and letter sprites survive.
void Label::setTextColor(const Color4B& color) { _textColor = color; }

void Label::enableOutline(const Color4B& color, int outlineSize) {
    _outlineColor = color;
    if (_fontKind == FontKind::BMFont) {
        logWarning("Label: outlines need a TrueType or system font; '%s' is a BMFont", _bmFontFile.c_str());
        return;
    }
    // A size of 0 or less keeps the configured outline, but at least 1: with 3 configured the
    // result is 3, with 0 it is 1.
    const int size = outlineSize > 0 ? outlineSize : std::max(1, _ttfConfig.outlineSize);
    const bool changed = !_outlineEnabled || size != _ttfConfig.outlineSize;
    _outlineEnabled = true;
    _ttfConfig.outlineSize = size;
    // A new colour alone needs no layout, since draw passes it to the shader.
    if (changed) relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = std::max(0, blurRadius);
    // Compared after the shadow fields are set, because blurPadding reads them. A change of colour
    // or offset, or a blur with the same padding, keeps the present atlas and letter sprites.
    if (blurPadding() != _style.glyphPadding) relayout();
}

// The blur's reach in whole atlas pixels, rounded up so that the outermost taps stay inside the
// glyph's own padding: a step of 1 unit at pixel scale 1.5 needs 2 pixels.
int Label::blurPadding() const { return static_cast<int>(std::ceil(shadowBlurStep() * _style.pixelScale)); }

void Label::disableEffect(LabelEffect effect) {
    if (effect == LabelEffect::Shadow || effect == LabelEffect::All) {
        // Cleared before the relayout, which then works out a padding of 0.
        _shadowEnabled = false;
        if (_style.glyphPadding != 0) relayout();
    }
    if ((effect == LabelEffect::Outline || effect == LabelEffect::All) && _outlineEnabled) {
        _outlineEnabled = false;
        // The size is forgotten too, so a later enableOutline without a size starts again at 1.
        _ttfConfig.outlineSize = 0;
        relayout();
    }
}

// Rebuilds what depends on text, font or style. Sprites handed out by getLetter are removed here,
// so callers must fetch them again after a change that lays out.
void Label::relayout() {
    _style.fontSize = _ttfConfig.fontSize;
    _style.outlineSize = _outlineEnabled ? static_cast<float>(_ttfConfig.outlineSize) : 0.0f;
    // Drawn at the screen's density: one atlas pixel per screen pixel.
    const float density = Director::getInstance()->getContentScale();
    // A density outside 0.25 to 16 falls back to 1, which bounds the size of the atlas glyphs. NaN
    // fails both comparisons and falls back as well.
    _style.pixelScale = density >= 0.25f && density <= 16.0f ? density : 1.0f;
    // Must follow pixelScale, which blurPadding multiplies by.
    _style.glyphPadding = blurPadding();
    if (_fontKind == FontKind::BMFont && _bmFont) {
        _layout = layoutBMFontText(*_bmFont, _text, _style);
        if (!_layout.missingCodePoints.empty()) {
            logWarning("Label: %zu letters of \"%s\" are not in %s", _layout.missingCodePoints.size(),
                       _text.c_str(), _bmFontFile.c_str());
        }
    } else {
        _style.font = _fontKind == FontKind::TrueType
                          ? FontRequest{FontRequest::Kind::File, _ttfConfig.fontFilePath}
                          : FontRequest{FontRequest::Kind::System, _systemFontName};
        _layout = defaultTextRasterizer().layoutText(_text, _style);
        // Once per label and font: setters lay out again and again.
        if (!_layout.missingFont.empty() && _layout.missingFont != _reportedMissingFont) {
            logWarning("Label: font file not found: %s; the system fonts draw instead",
                       _layout.missingFont.c_str());
        }
        // Also cleared when the font is found, so that a font that goes missing later is reported
        // again.
        _reportedMissingFont = _layout.missingFont;
        if (!_layout.missingCodePoints.empty()) {
            logWarning("Label: no font of the chain draws U+%04X (in \"%s\"); it shows as a box",
                       static_cast<unsigned>(_layout.missingCodePoints[0]), _text.c_str());
        }
    }
    // Needs the new layout, whose letter count sizes _letters. Without this step draw could index
    // past its end.
    dropLetters();
    uploadPictures();
    setContentSize(_layout.contentSize);
}

void Label::dropLetters() {
    for (const RefPtr<Sprite>& letter : _letters) {
        // A caller may have removed a letter or given it another parent; such a sprite is only let
        // go of here.
        if (letter && letter->getParent() == this) removeChild(letter.get(), true);
    }
    _letters.assign(_layout.letters.size(), nullptr);
}

namespace {

// A page of a bitmap font, decoded once and shared through the texture cache: a label that
// changes its text every frame must not read and decode its pages every frame. Pages keep
// 32 bits whatever format the loading of the moment prefers, as their effects read the channels.
Texture2D* bitmapFontPage(const std::string& page) {
    if (page.empty()) return nullptr;
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->getTextureForKey(page)) return cached;
    // The default format is global, so it is set for this one load and put back for the loads that
    // follow.
    const PixelFormat previous = Texture2D::getDefaultPixelFormat();
    Texture2D::setDefaultPixelFormat(PixelFormat::RGBA8888);
    Texture2D* texture = cache->addImage(page);
    Texture2D::setDefaultPixelFormat(previous);
    return texture;
}

}  // namespace

void Label::uploadPictures() {
    // Dropped first, so a label without glyphs, or one switched to a bitmap font, does not hold on
    // to an old atlas.
    _atlas = nullptr;
    if (_fontKind == FontKind::BMFont) {
        // A score that counts up lays out every frame; its pages stay the same. A page that
        // could not be loaded is tried again.
        const bool loaded =
            std::all_of(_pages.begin(), _pages.end(), [](const auto& page) { return page != nullptr; });
        if (loaded && _layout.pages == _pageFiles) return;
        _pages.clear();
        for (const std::string& page : _layout.pages) _pages.emplace_back(bitmapFontPage(page));
        _pageFiles = _layout.pages;
        return;
    }
    _pages.clear();
    _pageFiles.clear();
    const GlyphAtlas& atlas = _layout.atlas;
    if (atlas.empty()) return;
    // Red: fill coverage, green: fill and outline together (what the text programs read);
    // blue and alpha make a letter drawn as a plain sprite show its fill as white.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(atlas.width) * atlas.height * 4);
    // The atlas holds two bytes a pixel, fill then outline. A pixel of fill 0 and outline 255
    // becomes (0, 255, 0, 255); one of fill 200 and outline 0 becomes 200 in all four channels.
    for (std::size_t i = 0, n = static_cast<std::size_t>(atlas.width) * atlas.height; i < n; ++i) {
        const std::uint8_t fill = atlas.pixels[i * 2];
        const std::uint8_t outline = atlas.pixels[i * 2 + 1];
        rgba[i * 4] = fill;
        // The maximum keeps green at or above red, as the text programs expect, even where the
        // outline byte is the smaller one.
        rgba[i * 4 + 1] = std::max(fill, outline);
        rgba[i * 4 + 2] = fill;
        rgba[i * 4 + 3] = std::max(fill, outline);
    }
    _atlas = Texture2D::createWithPixels(atlas.width, atlas.height, rgba, true);
}

// Makes the sprite on first request and returns the same one until the next relayout. The result
// is null for an index out of range and for a letter without glyphs.
Sprite* Label::getLetter(int index) {
    if (index < 0 || index >= static_cast<int>(_layout.letters.size())) return nullptr;
    const LetterSlot& slot = _layout.letters[index];
    if (slot.glyphs.empty()) return nullptr;
    if (_letters[index]) return _letters[index].get();
    const Rect bounds = letterBounds(index);
    // A letter may consist of several glyphs. The sprite shows the first one's picture but is
    // sized to enclose them all, while draw still draws each glyph.
    const PlacedGlyph& first = _layout.glyphs[slot.glyphs[0]];
    Texture2D* texture =
        _fontKind == FontKind::BMFont
            ? (first.page < static_cast<int>(_pages.size()) ? _pages[first.page].get() : nullptr)
            : _atlas.get();
    LabelLetter* letter = LabelLetter::create(texture, first.source);
    if (!letter) return nullptr;
    letter->setAnchorPoint(Vec2(0.5f, 0.5f));
    letter->setContentSize(bounds.size);
    // Centred on the bounds with a centre anchor, so an untouched sprite changes nothing: bounds
    // at (10, 0) of size 8x12 give position (14, 6), and the sprite's lower-left corner lands on
    // (10, 0) again.
    letter->setPosition(bounds.getMidX(), bounds.getMidY());
    addChild(letter);
    _letters[index] = RefPtr<Sprite>(letter);
    return letter;
}

// The letter must have at least one glyph. getLetter checks this, and draw asks only for letters
// that already have a sprite.
Rect Label::letterBounds(int index) const {
    const LetterSlot& slot = _layout.letters[index];
    Rect bounds = _layout.glyphs[slot.glyphs[0]].quad;
    for (int g : slot.glyphs) bounds = bounds.unionWithRect(_layout.glyphs[g].quad);
    return bounds;
}

// Goes over the glyphs once per pass, the shadow pass before the text pass, so that no shadow
// falls on a neighbouring letter. For each glyph it picks the texture, applies the letter sprite
// if there is one, and sends a quad in world coordinates.
void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (_layout.glyphs.empty()) return;
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color4B fillColor = tinted(_textColor, getDisplayedColor());
    const bool bitmapFont = _fontKind == FontKind::BMFont;
    const bool outlined = !bitmapFont && _outlineEnabled && _style.outlineSize > 0.0f;
    // Converts label units to texture pixels: the atlas is made at pixelScale, while bitmap pages
    // count one pixel a unit.
    const float texelsPerUnit = bitmapFont ? 1.0f : _style.pixelScale;

    struct Pass {
        ShaderProgram program = ShaderProgram::Default;
        Vec2 offset;
        float grow = 0.0f;  // Atlas pixels added around each glyph (the blur's reach).
    };
    // The shadow first, under the letters; a fixed pair, as labels draw every frame.
    std::array<Pass, 2> passStore;
    std::size_t passCount = 0;
    if (_shadowEnabled) {
        passStore[passCount++] = {ShaderProgram::TextShadow, Vec2(_shadowOffset.width, _shadowOffset.height),
                                  static_cast<float>(_style.glyphPadding)};
    }
    passStore[passCount++] = {bitmapFont ? ShaderProgram::Default
                              : outlined ? ShaderProgram::TextOutline
                                         : ShaderProgram::TextFill,
                              Vec2(), 0.0f};
    const std::span<const Pass> passes(passStore.data(), passCount);

    const bool carriesVertices = renderer.needsVertices();
    bool drew = false;
    for (const Pass& pass : passes) {
        for (const PlacedGlyph& glyph : _layout.glyphs) {
            const Texture2D* texture =
                bitmapFont
                    ? (glyph.page < static_cast<int>(_pages.size()) ? _pages[glyph.page].get() : nullptr)
                    : _atlas.get();
            if (!texture) continue;
            // A letter sprite moves, tints and hides its letter.
            const Sprite* letter = _letters[glyph.letter].get();
            // Hides the letter's shadow as well, as this runs in both passes.
            if (letter && !letter->isVisible()) continue;
            DrawState state;
            state.texture = texture;
            state.program = pass.program;
            // The effect colour stays the same for every letter so that they batch.
            if (pass.program == ShaderProgram::TextShadow) {
                state.effectColor = Color4F(premultiplied(_shadowColor, 1.0f));
                // From units to texels to texture coordinates: a step of 2 units at 2 texels a
                // unit is 4 texels, or 4/512 on a texture 512 pixels wide.
                const float step = shadowBlurStep() * texelsPerUnit;
                state.blurStep = Vec2(step / static_cast<float>(texture->getPixelsWide()),
                                      step / static_cast<float>(texture->getPixelsHigh()));
            } else if (pass.program == ShaderProgram::TextOutline) {
                state.effectColor = Color4F(premultiplied(_outlineColor, 1.0f));
            }
            drew = true;
            // A renderer that needs no vertices still gets the quad count and state, but the
            // geometry work is skipped.
            if (!carriesVertices) {
                renderer.countQuads(state, 1);
                continue;
            }
            AffineTransform toWorld = nodeToWorld;
            Color4B color = fillColor;
            float alpha = opacity;
            Vec2 origin = glyph.quad.origin;
            if (letter) {
                // From the letter's space to the label's, then to the world.
                toWorld = letter->getNodeToParentTransform().then(nodeToWorld);
                // The sprite's space starts at the corner of the letter's bounds, so the glyph is
                // placed relative to that corner.
                origin = glyph.quad.origin - letterBounds(glyph.letter).origin;
                color = tinted(color, letter->getColor());
                // The text colour's own alpha is not in here; premultiplied adds it for the text
                // pass. A half-transparent text colour therefore fades fill and outline, but not
                // the shadow.
                alpha *= letter->getOpacity() / 255.0f;
            }
            // Opacity travels in the vertex alpha, which the text programs apply to the effect too.
            const Color4B vertexColor =
                pass.program == ShaderProgram::TextShadow
                    ? Color4B(0, 0, 0, static_cast<std::uint8_t>(255.0f * alpha + 0.5f))
                    : premultiplied(color, alpha);
            const float w = static_cast<float>(texture->getPixelsWide());
            const float h = static_cast<float>(texture->getPixelsHigh());
            // Bitmap pages come as finished pictures with no padding reserved for the blur, so
            // growing could pull in neighbouring glyphs.
            const float grow = bitmapFont ? 0.0f : pass.grow;
            const Rect s(glyph.source.origin - Vec2(grow, grow),
                         Size(glyph.source.size.width + 2 * grow, glyph.source.size.height + 2 * grow));
            // The quad grows by as much as the source rectangle, in units, so the glyph keeps its
            // size: 4 atlas pixels at scale 2 add 2 units on each side.
            const float growUnits = grow / texelsPerUnit;
            const float u0 = s.getMinX() / w, u1 = s.getMaxX() / w;
            const float v0 = s.getMinY() / h, v1 = s.getMaxY() / h;  // v0: the glyph's top row.
            const Vec2 o = origin + pass.offset - Vec2(growUnits, growUnits);
            const Size q(glyph.quad.size.width + 2 * growUnits, glyph.quad.size.height + 2 * growUnits);
            auto corner = [&](float x, float y, float u, float v) {
                const Vec2 p = toWorld.apply(Vec2(x, y));
                return Vertex{p.x, p.y, u, v, vertexColor};
            };
            // Corner order is lower left, lower right, upper left, upper right. The lower corners
            // take v1 because texture rows run downwards while y runs upwards.
            renderer.drawQuad(
                state, {corner(o.x, o.y, u0, v1), corner(o.x + q.width, o.y, u1, v1),
                        corner(o.x, o.y + q.height, u0, v0), corner(o.x + q.width, o.y + q.height, u1, v0)});
        }
    }
    // Counted once for the label, whatever the number of passes, and not at all if every glyph was
    // skipped.
    if (drew) renderer.noteDrawnNode();
}

float Label::shadowBlurStep() const {
    // Half the radius, but at least 1 unit: radius 6 gives 3, radius 1 gives 1. Without a shadow
    // or a radius it is 0, which means no padding and a sharp shadow.
    return _shadowEnabled && _shadowBlur > 0 ? std::max(1.0f, _shadowBlur * 0.5f) : 0.0f;
}

}  // namespace engine
