// The fonts the game ships for the scripts its text faces lack (Thai, Chinese, Japanese, Korean),
// tried in the order that suits the player's language, ahead of the machine's own fonts.
#pragma once

#include <string>
#include <vector>

namespace FallbackFonts {

// The shipped faces for `language` (file names under the resources), best first: the player's
// own East Asian face leads, so that shared ideographs take the shapes its readers expect.
std::vector<std::string> shippedChain(const std::string& language);

// Makes the text engine try shippedChain(language) and then the system's fallback fonts, which
// still serve characters outside the shipped subsets (a name the player types).
void applyFor(const std::string& language);

}  // namespace FallbackFonts
