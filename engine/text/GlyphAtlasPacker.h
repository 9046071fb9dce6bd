// Packs glyph pictures (fill and outline coverage) into one two-channel atlas.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/text/TextLayout.h"

namespace engine {

// A glyph's coverage, rows top to bottom; `outline` is empty when the glyph has none.
struct GlyphPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> fill;
    std::vector<std::uint8_t> outline;
};

struct PackedAtlas {
    GlyphAtlas atlas;
    std::vector<Rect> sources;  // Per input picture, in atlas pixels (origin top-left).
};

// Shelf packing with at least one transparent pixel between pictures, so that filtering never
// bleeds; `padding` more on every side of each picture.
PackedAtlas packGlyphAtlas(const std::vector<const GlyphPicture*>& pictures, int padding = 0);

}  // namespace engine
