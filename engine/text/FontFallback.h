// Which font files are tried, in order, for characters a text's own font lacks; and where the
// machine's fonts are. The app can replace the chain with fonts it ships.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontRequest;

// The system's fonts that together cover Latin, Cyrillic, Vietnamese, Thai, Chinese (both
// scripts), Japanese and Korean, as found under the font folders: full paths, best first.
const std::vector<std::string>& systemFallbackFonts();

// Replaces the chain (names resolved through FileUtils at its first use); empty restores the
// system one.
void setFontFallbackChain(std::vector<std::string> fontFiles);
// Full paths of the chain's fonts that exist; those that do not are logged and skipped.
std::vector<std::string> fontFallbackChain();

// The fonts a text tries, in order, each once: its own font file when the search paths find it
// (else its name is put in `missingFont`), then `systemFont` when not empty, then the chain.
std::vector<std::string> fontChainFor(const FontRequest& request, std::string& missingFont,
                                      const std::string& systemFont = {});

// A system font by family or file name ("Noto Sans", "NotoSansThai-Regular", "DejaVuSans.ttf"),
// case, spaces, dashes and a "-Regular" suffix not mattering. "" when the machine has none.
std::string findSystemFontFile(std::string_view name);

}  // namespace engine
