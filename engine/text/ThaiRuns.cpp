/*
 * Scans for runs of Thai code points and maps the splitter's offsets within a run to flags for the
 * whole text.
 */
#include "engine/text/ThaiWordBreaks.h"

namespace engine {

namespace {

bool isThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

}  // namespace

std::vector<bool> breaksOfThaiRuns(const std::u32string& text, const ThaiRunSplitter& wordStarts) {
    std::vector<bool> breaks(text.size(), false);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isThai(text[end])) ++end;
        for (const std::size_t at : wordStarts(std::u32string_view(text).substr(i, end - i))) {
            // For a run starting at 4, offset 3 flags code point 7. Offset 0 is the run's own
            // start, not a boundary inside it.
            if (at > 0 && at < end - i) breaks[i + at] = true;
        }
        i = end;
    }
    return breaks;
}

}  // namespace engine
