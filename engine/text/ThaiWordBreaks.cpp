/*
 * Supplies libthai's dictionary as the splitter for breaksOfThaiRuns.
 */
#include "engine/text/ThaiWordBreaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <memory>

namespace engine {

namespace {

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
    return breaksOfThaiRuns(text, [](std::u32string_view run) {
        std::vector<std::size_t> starts;
        ThBrk* dictionary = breaker();
        // Without a dictionary no word starts are reported, so Thai runs get no extra breaks.
        if (!dictionary) return starts;
        // Thai code points fit in one wchar_t whatever its size, so libthai's positions are also
        // offsets into the run.
        const std::wstring wide(run.begin(), run.end());
        std::vector<int> positions(wide.size() + 1);
        const int found = th_brk_wc_find_breaks(dictionary, wide.c_str(), positions.data(), positions.size());
        for (int k = 0; k < found; ++k) starts.push_back(static_cast<std::size_t>(positions[k]));
        return starts;
    });
}

}  // namespace engine
