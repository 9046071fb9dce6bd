/*
 * Holds the process-wide rasteriser and language in function-local statics, which are created on
 * first use.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/text/BuiltInTextRasterizer.h"

namespace engine {

namespace {

std::string& currentLanguage() {
    static std::string language;
    return language;
}

std::unique_ptr<TextRasterizer>& currentRasterizer() {
    static std::unique_ptr<TextRasterizer> rasterizer;
    return rasterizer;
}

}  // namespace

TextRasterizer& defaultTextRasterizer() {
    auto& rasterizer = currentRasterizer();
    // Also runs after a reset to nullptr. The returned reference lasts until the rasteriser is
    // replaced, since replacing destroys the old one.
    if (!rasterizer) rasterizer = makeBuiltInTextRasterizer();
    return *rasterizer;
}

void setDefaultTextRasterizer(std::unique_ptr<TextRasterizer> rasterizer) {
    currentRasterizer() = std::move(rasterizer);
}

void setDefaultTextLanguage(std::string language) { currentLanguage() = std::move(language); }

std::string defaultTextLanguage() { return currentLanguage(); }

}  // namespace engine
