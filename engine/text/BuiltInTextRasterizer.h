// The rasteriser a build brings with it: FreeType and HarfBuzz where they are linked, the
// browser's canvas text in the web build. Each build defines this once.
#pragma once

#include <memory>

#include "engine/text/TextRasterizer.h"

namespace engine {

std::unique_ptr<TextRasterizer> makeBuiltInTextRasterizer();

}  // namespace engine
