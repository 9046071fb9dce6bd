// Text rasterising with FreeType (outlines to coverage, outline strokes) and HarfBuzz (shaping
// per run of one font and one script), falling back through the font chain per letter.
#pragma once

#include <memory>

#include "engine/text/TextRasterizer.h"

namespace engine {

class FreeTypeRasterizer final : public TextRasterizer {
public:
    FreeTypeRasterizer();
    ~FreeTypeRasterizer() override;
    FreeTypeRasterizer(const FreeTypeRasterizer&) = delete;
    FreeTypeRasterizer& operator=(const FreeTypeRasterizer&) = delete;

    // Fonts and glyph pictures are cached for the rasteriser's lifetime. Main thread only.
    TextLayout layoutText(std::string_view utf8, const TextStyle& style) override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
