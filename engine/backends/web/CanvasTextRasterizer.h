// Text drawn by the browser: the shipped font files become CSS font faces, each letter group
// (a base letter with its marks, so that Thai and accented letters are shaped whole) is drawn
// on an off-screen canvas, and its fill and outline coverage go into the glyph atlas. The
// browser falls back through the font chain per group, as the desktop does per letter.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/text/GlyphAtlasPacker.h"
#include "engine/text/TextRasterizer.h"

namespace engine {

class CanvasTextRasterizer final : public TextRasterizer {
public:
    // Glyph pictures are cached for the rasteriser's lifetime. Main thread only.
    TextLayout layoutText(std::string_view utf8, const TextStyle& style) override;

private:
    // A group's picture; (left, top) is its top-left corner relative to the pen, y up (pixels).
    struct GroupImage {
        float advance = 0.0f;
        int left = 0;
        int top = 0;
        GlyphPicture picture;
    };
    struct Extents {
        float ascent = 0.0f;
        float descent = 0.0f;
    };
    using ImageKey = std::tuple<std::string, int, int, std::string>;

    // The CSS family of a font file, loading it on first use; "" when it cannot be read.
    const std::string& familyOf(const std::string& path);
    // The requested font and the fallback chain as a CSS font-family list.
    std::string fontList(const FontRequest& request, std::string& missingFont,
                         std::vector<std::string>& paths);
    const GroupImage& image(const std::string& fonts, float pixelSize, float outline,
                            const std::string& group);
    Extents extents(const std::string& fonts, float pixelSize);

    std::map<std::string, std::string> _families;
    std::map<ImageKey, GroupImage> _images;
    std::map<std::pair<std::string, int>, Extents> _extents;
};

}  // namespace engine
