// The seam for turning text into glyph quads and pictures. The desktop build uses FreeType and
// HarfBuzz; a web build can plug in the browser's canvas text here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/TextLayout.h"

namespace engine {

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // Never fails: a missing font file falls back to the chain (reported in
    // TextLayout::missingFont), characters no font has are reported in missingCodePoints.
    virtual TextLayout layoutText(std::string_view utf8, const TextStyle& style) = 0;
};

// The process-wide rasteriser labels use; created on first use (the build's built-in one).
TextRasterizer& defaultTextRasterizer();
// Replaces it (a host with its own text engine); nullptr restores the built-in one.
void setDefaultTextRasterizer(std::unique_ptr<TextRasterizer> rasterizer);

// The language of texts whose style names none; the app sets the player's language here.
void setDefaultTextLanguage(std::string language);
std::string defaultTextLanguage();

}  // namespace engine
