/*
 * Lays out text for the web build by having the browser draw each letter group, then packing the
 * pictures into one atlas. layoutText drives it: it builds a CSS font list, asks for line extents
 * and one picture per group, and hands the measured groups to arrangeLines. Drawing is done in
 * pixels, while the layout is in units, so results are divided by the pixel scale on the way out.
 * Families, pictures and extents are cached in the object, and a layout holds pointers into the
 * picture cache until its atlas is packed.
 */
#include "engine/backends/web/CanvasTextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/backends/web/BrowserCalls.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/text/BuiltInTextRasterizer.h"
#include "engine/text/CharacterClasses.h"
#include "engine/text/FontFallback.h"
#include "engine/text/LineLayout.h"
#include "engine/text/ThaiWordBreaks.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Sizes and outlines are cached in 1/64 pixels, as the desktop's.
int toFixed(float value) { return static_cast<int>(std::lround(value * 64.0f)); }

// Pixels per layout unit; nonsense densities fall back to one.
float pixelScaleOf(const TextStyle& style) {
    // Written so that NaN fails the comparison and also gives 1; 0.25 and 16 themselves are
    // accepted.
    return style.pixelScale >= 0.25f && style.pixelScale <= 16.0f ? style.pixelScale : 1.0f;
}

// What the canvas draws for a group: tabs as spaces, line breaks as nothing.
std::string drawableText(std::u32string_view group) {
    // A group of nothing but line breaks comes out empty, which layoutText takes as nothing to
    // draw.
    std::u32string text;
    for (char32_t c : group) {
        if (isNewline(c)) continue;
        text.push_back(c == '\t' ? U' ' : c);
    }
    return encodeUtf8(text);
}

}  // namespace

// Loads a font file on first use and returns its CSS family. A failed load is remembered as an
// empty name, so it is tried and logged once per path. Failures also take a map entry, which keeps
// the numbers in the names unique.
const std::string& CanvasTextRasterizer::familyOf(const std::string& path) {
    if (auto found = _families.find(path); found != _families.end()) return found->second;
    const std::string family = "engine-font-" + std::to_string(_families.size());
    const bool loaded = engine_web_load_font(family.c_str(), path.c_str()) != 0;
    if (!loaded) logWarning("text: cannot read font %s", path.c_str());
    return _families.emplace(path, loaded ? family : std::string()).first->second;
}

std::string CanvasTextRasterizer::fontList(const FontRequest& request, std::string& missingFont,
                                           std::vector<std::string>& paths) {
    // The whole chain is handed back, including files that fontList then skips because the browser
    // could not read them.
    paths = fontChainFor(request, missingFont);
    std::string list;
    for (const std::string& path : paths) {
        const std::string& family = familyOf(path);
        if (family.empty()) continue;
        list += "\"" + family + "\", ";
    }
    // A named system font, then whatever the browser has for the rest.
    if (request.kind == FontRequest::Kind::System && !request.name.empty() &&
        request.name.find_first_of("\"\\;{}") == std::string::npos) {
        // The name is put between double quotes, so one containing a quote or backslash would
        // break the list; such names are left out above.
        list += "\"" + request.name + "\", ";
    }
    return list + "sans-serif";
}

const CanvasTextRasterizer::GroupImage& CanvasTextRasterizer::image(const std::string& fonts, float pixelSize,
                                                                    float outline, const std::string& group) {
    // Sizes that round to the same 1/64 pixel share a picture: 20.0 and 20.005 both give 1280.
    const ImageKey key{fonts, toFixed(pixelSize), toFixed(outline), group};
    if (auto found = _images.find(key); found != _images.end()) return found->second;
    GroupImage& result = _images[key];
    float metrics[5] = {};
    std::unique_ptr<unsigned char, decltype(&std::free)> pixels(
        engine_web_draw_text(fonts.c_str(), pixelSize, outline, group.c_str(), metrics), &std::free);
    result.advance = metrics[0];
    // The entry stays cached without a picture, so a blank group such as a space keeps its advance
    // and is not drawn again.
    if (!pixels) return result;
    result.left = static_cast<int>(metrics[1]);
    result.top = static_cast<int>(metrics[2]);
    result.picture.width = static_cast<int>(metrics[3]);
    result.picture.height = static_cast<int>(metrics[4]);
    const std::size_t count = static_cast<std::size_t>(result.picture.width) * result.picture.height;
    result.picture.fill.assign(pixels.get(), pixels.get() + count);
    if (outline > 0.0f) {
        // The outline bytes follow the fill in the same buffer, and are there only when an outline
        // was asked for.
        result.picture.outline.assign(pixels.get() + count, pixels.get() + 2 * count);
        // The outline covers the fill, as the desktop's does.
        for (std::size_t i = 0; i < count; ++i)
            result.picture.outline[i] = std::max(result.picture.outline[i], result.picture.fill[i]);
    }
    return result;
}

CanvasTextRasterizer::Extents CanvasTextRasterizer::extents(const std::string& fonts, float pixelSize) {
    const auto key = std::make_pair(fonts, toFixed(pixelSize));
    if (auto found = _extents.find(key); found != _extents.end()) return found->second;
    float values[2] = {};
    engine_web_font_extents(fonts.c_str(), pixelSize, values);
    return _extents[key] = Extents{values[0], values[1]};
}

TextLayout CanvasTextRasterizer::layoutText(std::string_view utf8, const TextStyle& style) {
    ShapedText shaped;
    shaped.codePoints = decodeUtf8(utf8);
    const std::u32string& text = shaped.codePoints;
    shaped.breakBefore = thaiWordBreaks(text);

    const float scale = pixelScaleOf(style);
    const float pixelSize = std::max(1.0f, style.fontSize * scale);
    const float outline = std::max(0.0f, style.outlineSize * scale);
    std::string missingFont;
    std::vector<std::string> paths;
    const std::string fonts = fontList(style.font, missingFont, paths);

    const Extents line = extents(fonts, pixelSize);
    shaped.ascent = line.ascent / scale;
    shaped.descent = line.descent / scale;

    const std::vector<LetterRange> ranges = groupLetters(text);
    // These point into _images, so entries must neither move nor be removed while the loop adds
    // more.
    std::vector<const GroupImage*> images(ranges.size(), nullptr);
    shaped.groups.resize(ranges.size());
    for (std::size_t g = 0; g < ranges.size(); ++g) {
        ShapedGroup& group = shaped.groups[g];
        group.firstLetter = ranges[g].first;
        group.letterCount = ranges[g].count;
        const std::string drawable = drawableText(std::u32string_view(text).substr(
            static_cast<std::size_t>(ranges[g].first), static_cast<std::size_t>(ranges[g].count)));
        if (drawable.empty()) continue;
        const GroupImage& drawn = image(fonts, pixelSize, outline, drawable);
        group.advance = drawn.advance / scale;
        if (drawn.picture.fill.empty()) continue;
        ShapedGlyph glyph;
        glyph.letter = ranges[g].first;
        // This is the group's index, not a glyph number from a font.
        glyph.glyphId = static_cast<std::uint32_t>(g);
        // `top` is measured upwards from the baseline, and the quad starts at its bottom edge.
        // With top 15, height 20 and scale 2, it starts at -2.5 and is 10 high.
        glyph.quad = Rect(static_cast<float>(drawn.left) / scale,
                          static_cast<float>(drawn.top - drawn.picture.height) / scale,
                          static_cast<float>(drawn.picture.width) / scale,
                          static_cast<float>(drawn.picture.height) / scale);
        group.glyphs.push_back(glyph);
        images[g] = &drawn;
    }

    // Each distinct picture once in the atlas.
    std::vector<const GlyphPicture*> pictures;
    // Maps a cached picture to its place in `pictures`. For groups drawn as A, B, A the list is A,
    // B and the indices are 0, 1, 0.
    std::map<const GroupImage*, int> pictureIndex;
    for (const GroupImage* drawn : images) {
        if (drawn && pictureIndex.emplace(drawn, static_cast<int>(pictures.size())).second)
            pictures.push_back(&drawn->picture);
    }
    PackedAtlas packed = packGlyphAtlas(pictures, style.glyphPadding);
    for (std::size_t g = 0; g < shaped.groups.size(); ++g) {
        // Only groups with a picture have a glyph, so images[g] is never null here.
        for (ShapedGlyph& glyph : shaped.groups[g].glyphs)
            glyph.source = packed.sources[pictureIndex[images[g]]];
    }

    TextLayout result = arrangeLines(shaped, style);
    result.atlas = std::move(packed.atlas);
    result.fonts = std::move(paths);
    result.missingFont = std::move(missingFont);
    return result;
}

std::unique_ptr<TextRasterizer> makeBuiltInTextRasterizer() {
    return std::make_unique<CanvasTextRasterizer>();
}

}  // namespace engine
