#include "game/data/FallbackFonts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/text/FontFallback.h"

namespace FallbackFonts {

namespace {

constexpr const char* kThai = "fonts/fallback_thai.ttf";
// Game language code and its face; the order is the one the other faces are tried in.
constexpr std::array<std::pair<const char*, const char*>, 4> kEastAsian = {{
    {"zh", "fonts/fallback_zh.otf"},
    {"tc", "fonts/fallback_tc.otf"},
    {"ja", "fonts/fallback_ja.otf"},
    {"ko", "fonts/fallback_ko.otf"},
}};

}  // namespace

std::vector<std::string> shippedChain(const std::string& language) {
    std::vector<std::string> chain;
    const auto own = std::find_if(kEastAsian.begin(), kEastAsian.end(),
                                  [&](const auto& entry) { return language == entry.first; });
    if (own != kEastAsian.end()) chain.emplace_back(own->second);
    chain.emplace_back(kThai);
    for (const auto& entry : kEastAsian) {
        if (entry.first != language) chain.emplace_back(entry.second);
    }
    return chain;
}

void applyFor(const std::string& language) {
    // Resolved here, once: the text engine would otherwise look up (and log) a missing face at
    // every text it lays out.
    std::vector<std::string> chain;
    for (const std::string& name : shippedChain(language)) {
        std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) {
            engine::logWarning("FallbackFonts: %s is missing; its script falls back to the system's fonts",
                               name.c_str());
        } else {
            chain.push_back(std::move(path));
        }
    }
    const std::vector<std::string>& system = engine::systemFallbackFonts();
    chain.insert(chain.end(), system.begin(), system.end());
    engine::setFontFallbackChain(std::move(chain));
}

}  // namespace FallbackFonts
