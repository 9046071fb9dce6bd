#include "engine/text/ThaiWordBreaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>

namespace engine {

namespace {

bool isThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

struct BreakerDeleter {
    void operator()(ThBrk* breaker) const { th_brk_delete(breaker); }
};

// Loading the dictionary takes a while: once per process, on first Thai text.
ThBrk* breaker() {
    static const std::unique_ptr<ThBrk, BreakerDeleter> instance(th_brk_new(nullptr));
    return instance.get();
}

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
        if (ThBrk* dictionary = breaker()) {
            std::wstring run(text.begin() + static_cast<std::ptrdiff_t>(i),
                             text.begin() + static_cast<std::ptrdiff_t>(end));
            std::vector<int> positions(run.size() + 1);
            const int found =
                th_brk_wc_find_breaks(dictionary, run.c_str(), positions.data(), positions.size());
            for (int k = 0; k < found; ++k) {
                const auto at = static_cast<std::size_t>(positions[k]);
                if (at > 0 && at < run.size()) breaks[i + at] = true;
            }
        }
        i = end;
    }
    return breaks;
}

}  // namespace engine
