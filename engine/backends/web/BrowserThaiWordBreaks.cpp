// Thai word starts from the browser's own word segmenter (Intl.Segmenter), which carries the
// dictionary the desktop gets from libthai.
#include "engine/backends/web/BrowserCalls.h"
#include "engine/text/ThaiWordBreaks.h"
#include "engine/text/Utf8.h"

namespace engine {

std::vector<bool> thaiWordBreaks(const std::u32string& text) {
    return breaksOfThaiRuns(text, [](std::u32string_view run) {
        const std::string utf8 = encodeUtf8(run);
        std::vector<unsigned char> flags(run.size(), 0);
        engine_web_thai_word_starts(utf8.c_str(), flags.data(), static_cast<int>(flags.size()));
        std::vector<std::size_t> starts;
        for (std::size_t k = 1; k < flags.size(); ++k) {
            if (flags[k] != 0) starts.push_back(k);
        }
        return starts;
    });
}

}  // namespace engine
