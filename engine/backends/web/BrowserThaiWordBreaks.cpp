// Thai word starts from the browser's own word segmenter (Intl.Segmenter), which carries the
// dictionary the desktop gets from libthai.
#include "engine/backends/web/BrowserCalls.h"
#include "engine/text/ThaiWordBreaks.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

bool isThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

}  // namespace

std::vector<bool> thaiWordBreaks(const std::u32string& text) {
    std::vector<bool> breaks(text.size(), false);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isThai(text[end])) ++end;
        const std::string run = encodeUtf8(std::u32string_view(text).substr(i, end - i));
        std::vector<unsigned char> starts(end - i, 0);
        engine_web_thai_word_starts(run.c_str(), starts.data(), static_cast<int>(starts.size()));
        for (std::size_t k = 1; k < starts.size(); ++k) breaks[i + k] = starts[k] != 0;
        i = end;
    }
    return breaks;
}

}  // namespace engine
