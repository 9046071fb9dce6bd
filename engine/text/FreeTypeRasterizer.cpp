/*
 * Draws and positions text with FreeType and HarfBuzz. A layout decodes the text, groups its code
 * points into letters, picks a font for each group, and shapes each run of equal font and script
 * into glyphs. Glyph pictures come from a cache and are packed once each into an atlas, then
 * arrangeLines places the groups on lines. Opened faces, glyph pictures and the HarfBuzz buffer
 * live in Impl and are reused by later layouts without a lock, so one rasterizer must serve one
 * layout at a time. Shaping works in pixels; results are divided by the pixel scale.
 */
#include "engine/text/FreeTypeRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/base/FileUtils.h"
#include "engine/core/Data.h"
#include "engine/core/Log.h"
#include "engine/text/BuiltInTextRasterizer.h"
#include "engine/text/CharacterClasses.h"
#include "engine/text/FontFallback.h"
#include "engine/text/GlyphAtlasPacker.h"
#include "engine/text/LineLayout.h"
#include "engine/text/ThaiWordBreaks.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

constexpr float kFromFixed = 1.0f / 64.0f;

int toFixed(float value) { return static_cast<int>(std::lround(value * 64.0f)); }

// Owns one FreeType face and the HarfBuzz font made from it. Copying is barred because two copies
// would release the same handles.
struct LoadedFace {
    // A face opened from memory reads the font from here for its whole life; one opened by path
    // has FreeType read (map) the file itself and leaves this empty.
    Data bytes;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    int size26_6 = 0;

    LoadedFace() = default;
    LoadedFace(const LoadedFace&) = delete;
    LoadedFace& operator=(const LoadedFace&) = delete;
    // The HarfBuzz font holds its own reference to the face and goes first. The bytes are a member
    // and so are freed after this body, when the face no longer reads them.
    ~LoadedFace() {
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
    }

    void setSize(float pixels) {
        // Sizes come from layouts and styles that may be damaged; a glyph thousands of pixels high
        // takes seconds and gigabytes to draw, and past int the 26.6 size overflows. No text of
        // ours comes near this; larger asks get this size.
        constexpr float kMaxPixels = 512.0f;
        const float bounded = pixels >= 1.0f ? std::min(pixels, kMaxPixels) : 1.0f;  // NaN too
        const int wanted = toFixed(bounded);
        if (wanted == size26_6) return;
        // At 72 dpi a point is a pixel, and a width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, wanted, 72, 72);
        // HarfBuzz keeps its own scale taken from the face; without this call it would shape at
        // the previous size.
        hb_ft_font_changed(font);
        size26_6 = wanted;
    }
    bool hasGlyph(char32_t c) const { return FT_Get_Char_Index(face, c) != 0; }
    float ascent() const { return static_cast<float>(face->size->metrics.ascender) * kFromFixed; }
    // FreeType's descender is normally negative below the baseline; the sign is turned so that
    // descent is a positive distance.
    float descent() const { return -static_cast<float>(face->size->metrics.descender) * kFromFixed; }
};

// A glyph's coverage with its position: (left, top) is the picture's top-left corner relative
// to the glyph origin on the baseline, y up.
struct GlyphImage {
    GlyphPicture picture;
    int left = 0;
    int top = 0;
};

using GlyphKey = std::tuple<const LoadedFace*, std::uint32_t, int, int>;

struct BitmapPlane {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> coverage;
};

// Renders (and consumes) a glyph copy into a plane.
BitmapPlane renderPlane(FT_Glyph glyph) {
    BitmapPlane plane;
    // The last argument has FreeType destroy the source glyph on success and point `glyph` at the
    // bitmap; on failure the source is still ours to free.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        FT_Done_Glyph(glyph);
        return plane;
    }
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    plane.left = bitmapGlyph->left;
    plane.top = bitmapGlyph->top;
    plane.width = static_cast<int>(bitmap.width);
    plane.height = static_cast<int>(bitmap.rows);
    plane.coverage.resize(static_cast<std::size_t>(plane.width) * plane.height);
    for (int row = 0; row < plane.height; ++row) {
        // The pitch is the byte distance between rows and may exceed the width, so rows are copied
        // one by one.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + plane.width,
                  plane.coverage.begin() + static_cast<std::ptrdiff_t>(row) * plane.width);
    }
    FT_Done_Glyph(glyph);
    return plane;
}

// Adds a plane to a buffer of the picture's size, keeping the larger coverage where they overlap.
// The plane must lie within the picture, as nothing is clipped. With y up, a plane whose top is 10
// in a picture whose top is 12 starts at row 2.
void blit(const BitmapPlane& plane, const GlyphImage& into, std::vector<std::uint8_t>& target) {
    const int dx = plane.left - into.left;
    const int dy = into.top - plane.top;
    for (int row = 0; row < plane.height; ++row) {
        for (int column = 0; column < plane.width; ++column) {
            auto& pixel = target[static_cast<std::size_t>(row + dy) * into.picture.width + column + dx];
            pixel = std::max(pixel, plane.coverage[static_cast<std::size_t>(row) * plane.width + column]);
        }
    }
}

// The fonts of one layout, opened only when a letter needs them: most texts never touch the
// large CJK fonts at the end of the chain.
class LazyChain {
public:
    // _faces and _opened take their length from the member _paths, so _paths has to stay declared
    // before them; the parameter is already moved from.
    LazyChain(std::vector<std::string> paths, float size, std::function<LoadedFace*(const std::string&)> open)
        : _paths(std::move(paths)),
          _faces(_paths.size(), nullptr),
          _opened(_paths.size(), false),
          _size(size),
          _open(std::move(open)) {}

    std::size_t size() const { return _paths.size(); }
    const std::vector<std::string>& paths() const { return _paths; }
    // Null when the font cannot be read.
    LoadedFace* at(std::size_t index) {
        // Having tried is remembered apart from the null face, so an unreadable font is asked for
        // once per layout.
        if (!_opened[index]) {
            _opened[index] = true;
            _faces[index] = _open(_paths[index]);
            // Faces are shared between layouts and keep the size of the last one, so it is set
            // again here.
            if (_faces[index]) _faces[index]->setSize(_size);
        }
        return _faces[index];
    }
    // The first font that can be read; -1 when none can.
    int firstUsable() {
        for (std::size_t f = 0; f < size(); ++f) {
            if (at(f)) return static_cast<int>(f);
        }
        return -1;
    }

private:
    std::vector<std::string> _paths;
    std::vector<LoadedFace*> _faces;
    std::vector<bool> _opened;
    float _size;
    std::function<LoadedFace*(const std::string&)> _open;
};

// Spaces keep the font of the letter before them so that runs do not split at every space.
int chooseFont(const std::u32string& text, const LetterRange& range, LazyChain& chain, int previousFont) {
    // Whether a face has glyphs for the whole letter group, or for its first code point alone when
    // baseOnly is set. Characters that draw nothing are passed over, and a tab counts as the space
    // it is drawn as.
    auto covers = [&](LoadedFace* face, bool baseOnly) {
        if (!face) return false;
        for (int i = range.first; i < range.first + (baseOnly ? 1 : range.count); ++i) {
            const char32_t c = text[i];
            if (isInvisibleFormat(c) || isNewline(c)) continue;
            if (!face->hasGlyph(c == '\t' ? U' ' : c)) return false;
        }
        return true;
    };
    if (isLineSpace(text[range.first]) && previousFont >= 0 && covers(chain.at(previousFont), false)) {
        return previousFont;
    }
    // A font holding the base and all its marks beats an earlier one that lacks a mark.
    for (std::size_t f = 0; f < chain.size(); ++f) {
        if (covers(chain.at(f), false)) return static_cast<int>(f);
    }
    for (std::size_t f = 0; f < chain.size(); ++f) {
        if (covers(chain.at(f), true)) return static_cast<int>(f);
    }
    // No font has even the base; the first readable one is used, and its glyph 0 marks the letters
    // as missing.
    return chain.firstUsable();
}

// Pixels per layout unit; nonsense densities fall back to one.
float pixelScaleOf(const TextStyle& style) {
    return style.pixelScale >= 0.25f && style.pixelScale <= 16.0f ? style.pixelScale : 1.0f;
}

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Punctuation, digits and marks take the script around them, as shaping expects.
std::vector<hb_script_t> resolveScripts(const std::u32string& text) {
    // Two passes: forwards, a neutral character takes the script before it; backwards, those still
    // without one take the script after. In "(a1" the digit becomes Latin in the first pass and
    // the bracket in the second.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(text.size());
    hb_script_t last = HB_SCRIPT_UNKNOWN;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const hb_script_t own = hb_unicode_script(unicode, text[i]);
        if (!isNeutralScript(own)) last = own;
        scripts[i] = isNeutralScript(own) ? last : own;
    }
    // Text with no script of its own, such as "123", ends up Latin.
    hb_script_t next = HB_SCRIPT_LATIN;
    for (std::size_t i = text.size(); i-- > 0;) {
        if (isNeutralScript(scripts[i])) {
            scripts[i] = next;
        } else {
            next = scripts[i];
        }
    }
    return scripts;
}

}  // namespace

// The state kept between layouts. The glyph cache is a std::map, whose entries do not move when
// others are added, so layout can hold pointers into it; its keys contain face pointers, so faces
// are kept until the end.
struct FreeTypeRasterizer::Impl {
    FT_Library library = nullptr;
    std::map<std::string, std::unique_ptr<LoadedFace>> faces;  // nullptr: unreadable, logged once.
    std::map<GlyphKey, GlyphImage> glyphCache;
    hb_buffer_t* buffer = nullptr;

    Impl() {
        if (FT_Init_FreeType(&library) != 0) {
            logError("text: FreeType failed to start; text will not draw");
            library = nullptr;
        }
        buffer = hb_buffer_create();
    }
    ~Impl() {
        // Faces must be closed before the library they belong to, and HarfBuzz fonts go with their
        // faces.
        glyphCache.clear();
        faces.clear();
        hb_buffer_destroy(buffer);
        if (library) FT_Done_FreeType(library);
    }

    LoadedFace* face(const std::string& path) {
        auto found = faces.find(path);
        if (found != faces.end()) return found->second.get();
        auto loaded = std::make_unique<LoadedFace>();
        // Without a library nothing can be opened, so each path is stored as unreadable and text
        // comes back with all its characters missing.
        if (!library || !open(*loaded, path)) {
            loaded->face = nullptr;
            logWarning("text: cannot read font %s", path.c_str());
            return faces.emplace(path, nullptr).first->second.get();
        }
        FT_Select_Charmap(loaded->face, FT_ENCODING_UNICODE);
        loaded->font = hb_ft_font_create_referenced(loaded->face);
        // Unhinted, as in image(), so that HarfBuzz's advances belong to the same outlines that
        // are drawn.
        hb_ft_font_set_load_flags(loaded->font, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
        return faces.emplace(path, std::move(loaded)).first->second.get();
    }

    // By path first: FreeType then maps the file and touches only the tables and glyphs a text
    // needs (CJK fallbacks are megabytes, of which a title uses a few glyphs). A file that is
    // not a font as it lies on disk (one the app stores in another form) is read whole through
    // FileUtils, which restores it.
    bool open(LoadedFace& loaded, const std::string& path) const {
        if (FT_New_Face(library, path.c_str(), 0, &loaded.face) == 0) return true;
        loaded.face = nullptr;
        // FreeType does not copy a memory font, so the bytes go into `loaded`, which lives as long
        // as the face.
        loaded.bytes = FileUtils::getInstance()->getDataFromFile(path);
        if (loaded.bytes.empty()) return false;
        if (FT_New_Memory_Face(library, loaded.bytes.data(), static_cast<FT_Long>(loaded.bytes.size()), 0,
                               &loaded.face) == 0)
            return true;
        loaded.face = nullptr;
        return false;
    }

    // The requested font first (when it can be had), then the fallback chain.
    static std::vector<std::string> chainPaths(const FontRequest& request, std::string& missingFont) {
        const bool namesSystemFont = request.kind == FontRequest::Kind::System && !request.name.empty();
        return fontChainFor(request, missingFont, namesSystemFont ? findSystemFontFile(request.name) : "");
    }

    // Returns the cached picture of a glyph, drawing it at its first use. Size and outline are
    // part of the key in 26.6 units, so outlines that round to the same 1/64 pixel share a
    // picture.
    const GlyphImage& image(LoadedFace* loaded, std::uint32_t glyphId, float outline) {
        const GlyphKey key{loaded, glyphId, loaded->size26_6, toFixed(outline)};
        auto found = glyphCache.find(key);
        if (found != glyphCache.end()) return found->second;
        // The entry exists before anything can fail, so a glyph that cannot be loaded stays as an
        // empty picture and is not tried again.
        GlyphImage& result = glyphCache[key];
        FT_Glyph glyph = nullptr;
        if (FT_Load_Glyph(loaded->face, glyphId, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
                0 ||
            FT_Get_Glyph(loaded->face->glyph, &glyph) != 0) {
            return result;
        }
        BitmapPlane outlinePlane;
        if (std::get<3>(key) > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Glyph stroked = nullptr;
            FT_Stroker stroker = nullptr;
            if (FT_Glyph_Copy(glyph, &stroked) == 0 && FT_Stroker_New(library, &stroker) == 0) {
                // The radius is in 26.6 pixels, so an outline of 2 pixels is 128.
                FT_Stroker_Set(stroker, std::get<3>(key), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                               0);
                // The outer border alone, filled: the glyph grown by the outline size.
                if (FT_Glyph_StrokeBorder(&stroked, stroker, 0, 1) == 0) {
                    outlinePlane = renderPlane(stroked);
                    // renderPlane has freed it; clearing the pointer keeps the cleanup below from
                    // freeing it twice.
                    stroked = nullptr;
                }
                FT_Stroker_Done(stroker);
            }
            if (stroked) FT_Done_Glyph(stroked);
        }
        const BitmapPlane fillPlane = renderPlane(glyph);
        // A space has no pixels; its picture stays empty and shapeRun adds only its advance.
        if (fillPlane.width == 0 && outlinePlane.width == 0) return result;

        // The picture spans both planes. With an outline at left -2, top 12, 14 by 16, and a fill
        // at left 0, top 10, 10 by 12, left is -2, top 12, right 12 and bottom -4, giving 14 by
        // 16.
        const BitmapPlane& bounds = outlinePlane.width > 0 ? outlinePlane : fillPlane;
        const int left = std::min(bounds.left, fillPlane.width > 0 ? fillPlane.left : bounds.left);
        const int top = std::max(bounds.top, fillPlane.top);
        const int right = std::max(bounds.left + bounds.width, fillPlane.left + fillPlane.width);
        const int bottom = std::min(bounds.top - bounds.height, fillPlane.top - fillPlane.height);
        result.left = left;
        result.top = top;
        result.picture.width = right - left;
        result.picture.height = top - bottom;
        const std::size_t pixels = static_cast<std::size_t>(result.picture.width) * result.picture.height;
        result.picture.fill.assign(pixels, 0);
        blit(fillPlane, result, result.picture.fill);
        if (outlinePlane.width > 0) {
            result.picture.outline.assign(pixels, 0);
            blit(outlinePlane, result, result.picture.outline);
            // The fill is added to the outline plane too, so that outline coverage is nowhere less
            // than the fill.
            blit(fillPlane, result, result.picture.outline);
        }
        return result;
    }

    TextLayout layout(std::string_view utf8, const TextStyle& style) {
        ShapedText shaped;
        shaped.codePoints = decodeUtf8(utf8);
        const std::u32string& text = shaped.codePoints;
        shaped.breakBefore = thaiWordBreaks(text);

        std::string missingFont;
        LazyChain chain(chainPaths(style.font, missingFont), style.fontSize * pixelScaleOf(style),
                        [this](const std::string& path) { return face(path); });
        // Opens the first readable font even for empty text; -1 means no font at all and skips
        // shaping.
        const int primary = chain.firstUsable();

        const std::vector<LetterRange> ranges = groupLetters(text);
        std::vector<int> groupOfLetter(text.size(), 0);
        std::vector<int> fontOfGroup(ranges.size(), 0);
        shaped.groups.resize(ranges.size());
        int previousFont = -1;
        for (std::size_t g = 0; g < ranges.size(); ++g) {
            shaped.groups[g].firstLetter = ranges[g].first;
            shaped.groups[g].letterCount = ranges[g].count;
            for (int i = ranges[g].first; i < ranges[g].first + ranges[g].count; ++i)
                groupOfLetter[i] = static_cast<int>(g);
            if (primary >= 0)
                fontOfGroup[g] = previousFont = chooseFont(text, ranges[g], chain, previousFont);
        }

        std::vector<char32_t> missing;
        std::vector<bool> fontUsed(chain.size(), false);
        // Parallel to each group's glyphs: the pictures they show.
        std::vector<std::vector<const GlyphImage*>> images(shaped.groups.size());
        if (primary >= 0) {
            const std::vector<hb_script_t> scripts = resolveScripts(text);
            // What HarfBuzz sees: tabs as spaces, control characters as ignorables.
            std::u32string forShaping = text;
            // Each replacement is one for one, so indices into this copy still match the original
            // text. Joiners U+200C and U+200D stay because they change how letters join.
            for (char32_t& c : forShaping) {
                if (c == '\t') c = U' ';
                if (isInvisibleFormat(c) && c != 0x200C && c != 0x200D) c = 0x200B;
            }
            std::size_t g = 0;
            while (g < ranges.size()) {
                if (isNewline(text[ranges[g].first])) {
                    ++g;
                    continue;
                }
                std::size_t end = g + 1;
                // A run grows while font and script stay the same and no newline comes, for a run
                // is shaped with one of each. "ab", newline, "cd" gives two runs, and the newline
                // group keeps no glyphs.
                while (end < ranges.size() && !isNewline(text[ranges[end].first]) &&
                       fontOfGroup[end] == fontOfGroup[g] &&
                       scripts[ranges[end].first] == scripts[ranges[g].first]) {
                    ++end;
                }
                shapeRun(shaped, forShaping, ranges[g].first,
                         ranges[end - 1].first + ranges[end - 1].count - ranges[g].first,
                         scripts[ranges[g].first], fontOfGroup[g], *chain.at(fontOfGroup[g]), style,
                         groupOfLetter, missing, images);
                fontUsed[fontOfGroup[g]] = true;
                g = end;
            }
        } else {
            missing.assign(text.begin(), text.end());
        }

        // Lines take the tallest of the fonts they draw with, so that fallback glyphs fit too.
        for (std::size_t f = 0; f < chain.size(); ++f) {
            // The primary font counts even when unused, so empty text still gets its ascent and
            // descent.
            if (!fontUsed[f] && static_cast<int>(f) != primary) continue;
            shaped.ascent = std::max(shaped.ascent, chain.at(f)->ascent() / pixelScaleOf(style));
            shaped.descent = std::max(shaped.descent, chain.at(f)->descent() / pixelScaleOf(style));
        }

        // Each distinct picture once in the atlas.
        std::vector<const GlyphPicture*> pictures;
        std::map<const GlyphImage*, int> pictureIndex;
        for (const auto& groupImages : images) {
            for (const GlyphImage* image : groupImages) {
                // emplace succeeds only for a picture not seen before, and its index is then its
                // place in `pictures` and in packed.sources.
                if (pictureIndex.emplace(image, static_cast<int>(pictures.size())).second) {
                    pictures.push_back(&image->picture);
                }
            }
        }
        PackedAtlas packed = packGlyphAtlas(pictures, style.glyphPadding);
        for (std::size_t g = 0; g < shaped.groups.size(); ++g) {
            auto& glyphs = shaped.groups[g].glyphs;
            // Atlas positions are known only after packing, so the source is filled in now;
            // images[g][k] belongs to glyphs[k], as shapeRun pushes both together.
            for (std::size_t k = 0; k < glyphs.size(); ++k)
                glyphs[k].source = packed.sources[pictureIndex[images[g][k]]];
        }

        TextLayout result = arrangeLines(shaped, style);
        result.atlas = std::move(packed.atlas);
        result.fonts = chain.paths();
        result.missingFont = std::move(missingFont);
        result.missingCodePoints = std::move(missing);
        return result;
    }

    // Shapes one run and adds its glyphs to their groups, with positions relative to each group's
    // start so that whole groups can be placed on lines afterwards.
    void shapeRun(ShapedText& shaped, const std::u32string& forShaping, int start, int length,
                  hb_script_t script, int fontIndex, LoadedFace& loaded, const TextStyle& style,
                  const std::vector<int>& groupOfLetter, std::vector<char32_t>& missing,
                  std::vector<std::vector<const GlyphImage*>>& images) {
        hb_buffer_clear_contents(buffer);
        // The whole text goes in with only a slice marked for shaping: HarfBuzz sees the
        // neighbours as context, and clusters come back as indices into the full text.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(forShaping.data()),
                            static_cast<int>(forShaping.size()), static_cast<unsigned>(start), length);
        hb_buffer_set_script(buffer, script);
        hb_buffer_set_direction(buffer, hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL
                                            ? HB_DIRECTION_RTL
                                            : HB_DIRECTION_LTR);
        const std::string language = style.language.empty() ? defaultTextLanguage() : style.language;
        hb_buffer_set_language(buffer, language.empty() ? hb_language_get_default()
                                                        : hb_language_from_string(language.c_str(), -1));
        // Marks keep their own cluster, so that each code point can be coloured as a letter.
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // Drops the U+200B put in for invisible characters, and the joiners, from the output, so
        // they do not count as missing.
        hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES));
        hb_shape(loaded.font, buffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        // Shaping and pictures are in pixels; the layout is in units.
        const float toUnits = kFromFixed / pixelScaleOf(style);
        const float pixelsToUnits = 1.0f / pixelScaleOf(style);
        std::unordered_map<int, int> groupPen;  // Pen (26.6) where each group's first glyph sits.
        int pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            const int letter = static_cast<int>(infos[i].cluster);
            const int groupIndex = groupOfLetter[letter];
            ShapedGroup& group = shaped.groups[groupIndex];
            // The first glyph of a group fixes its origin; later ones keep it. With an origin of
            // 640 and a pen of 960, the glyph lies 320/64 = 5 pixels into its group.
            const int origin = groupPen.emplace(groupIndex, pen).first->second;
            group.advance += static_cast<float>(positions[i].x_advance) * toUnits;
            // Glyph 0 is the font's missing glyph; it is still drawn if it has a picture.
            if (infos[i].codepoint == 0) missing.push_back(shaped.codePoints[letter]);
            const GlyphImage& image =
                this->image(&loaded, infos[i].codepoint, style.outlineSize * pixelScaleOf(style));
            if (!image.picture.fill.empty()) {
                ShapedGlyph glyph;
                glyph.letter = letter;
                glyph.glyphId = infos[i].codepoint;
                glyph.font = fontIndex;
                const float x = static_cast<float>(pen - origin + positions[i].x_offset) * toUnits;
                const float y = static_cast<float>(positions[i].y_offset) * toUnits;
                // The quad starts at the bottom-left with y up: a picture with top 12 and height
                // 16 begins 4 pixels below the baseline.
                glyph.quad = Rect(x + static_cast<float>(image.left) * pixelsToUnits,
                                  y + static_cast<float>(image.top - image.picture.height) * pixelsToUnits,
                                  static_cast<float>(image.picture.width) * pixelsToUnits,
                                  static_cast<float>(image.picture.height) * pixelsToUnits);
                group.glyphs.push_back(glyph);
                images[groupIndex].push_back(&image);
            }
            // The pen moves on for glyphs without a picture too, or the letters after a space
            // would slide into it.
            pen += positions[i].x_advance;
        }
    }
};

FreeTypeRasterizer::FreeTypeRasterizer() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr must see the whole of Impl to delete it.
FreeTypeRasterizer::~FreeTypeRasterizer() = default;

TextLayout FreeTypeRasterizer::layoutText(std::string_view utf8, const TextStyle& style) {
    return _impl->layout(utf8, style);
}

std::unique_ptr<TextRasterizer> makeBuiltInTextRasterizer() { return std::make_unique<FreeTypeRasterizer>(); }

}  // namespace engine
