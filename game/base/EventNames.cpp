/*
 * Builds the numbered event names from patterns and recognises them again by taking the pattern's
 * fixed parts away. fillPattern and matchPattern both find the placeholder through placeholderAt,
 * so they split a pattern at the same place. isKnownName tries the table of fixed names first,
 * then the patterns. Both tables are constants, so the spans handed out stay valid for the whole
 * process.
 */
#include "game/base/EventNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace events {
namespace {

// A fixed name added to the header has to be listed here too, or isKnownName answers false for it.
constexpr auto kFixedNames = std::to_array<std::string_view>({
    kUpdateView.name,
    kFinalClean.name,
    kRemoveLogoScene.name,
    kRemoveTouchStartTip.name,
    kShowTouchTip.name,
    kTouchBubble.name,
    kChangeHoleBottomViewAtOnce.name,
    kShowFinalScene.name,
    kBombedItem.name,
    kChangeHoleBottomView.name,
    kUpdateGiftDistance.name,
    kShowDigNumber.name,
    kUpdateNpcDistance.name,
    kShowOverStepView.name,
    kHideOverStepView.name,
    kBreakOverStepLine.name,
    kChangeNpcName.name,
    kShowProfileTip.name,
    kShowEarthButton.name,
    kShowBomb.name,
    kHideProfileTip.name,
    kHideBombTip.name,
    kBasePropChange.name,
    kBuffChange.name,
    kLanguageChange.name,
    kLoadingProgress.name,
    kSaveFailed.name,
    kSaveRecovered.name,
    kDepthRankTop.name,
    kDepthRankSelf.name,
    kDepthRankUpload.name,
    kApmRankTop.name,
    kApmRankSelf.name,
    kApmRankUpload.name,
    kHttpRequestFailed.name,
    kDepthRankUpdated.name,
    kApmRankUpdated.name,
    kHideUseBombTip.name,
    kDebugViewToggle.name,
    kVideoAdClosed.name,
    kReplayDialog.name,
    kQuitDialog.name,
});

// The same holds for a new pattern: without an entry here the names it makes count as unknown.
constexpr std::array kPatterns{kRockLifePattern, kShakeRockPattern, kBreakRockPattern, kShowEarthPattern,
                               kPropActivatedPattern};

// Digits alone, without a sign, so the name made for index -1 would not match its pattern. The
// cast is needed because isdigit is undefined for negative char values.
bool isNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool isWord(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// A '%' at the very end counts as no placeholder, which lets the callers read at + 1 and cut at at
// + 2 without leaving the pattern.
std::string_view::size_type placeholderAt(std::string_view pattern) {
    const auto at = pattern.find('%');
    return at == std::string_view::npos || at + 1 >= pattern.size() ? std::string_view::npos : at;
}

}  // namespace

// For "update rock %d life" and "update rock 12 life", 12 characters before and 5 after are taken
// off the 19, leaving "12". The result is a view into `name` and must not outlive it.
std::optional<std::string_view> matchPattern(std::string_view pattern, std::string_view name) {
    const auto at = placeholderAt(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view before = pattern.substr(0, at);
    const std::string_view after = pattern.substr(at + 2);
    // The length test keeps the two fixed parts from overlapping: "prop_actived" both starts with
    // "prop_" and ends with "_actived", but has 12 characters where these need 13, and the
    // subtraction below would wrap around.
    if (name.size() < before.size() + after.size() || !name.starts_with(before) || !name.ends_with(after)) {
        return std::nullopt;
    }
    const std::string_view value = name.substr(before.size(), name.size() - before.size() - after.size());
    if (!(pattern[at + 1] == 'd' ? isNumber(value) : isWord(value))) return std::nullopt;
    return value;
}

// `value` goes in unchecked, so a prop id with a space or hyphen makes a name that matchPattern
// rejects.
std::string fillPattern(std::string_view pattern, std::string_view value) {
    const auto at = placeholderAt(pattern);
    if (at == std::string_view::npos) return std::string(pattern);
    std::string name(pattern.substr(0, at));
    name += value;
    name += pattern.substr(at + 2);
    return name;
}

MadeEvent<float> rockLife(int rockIndex) {
    return {fillPattern(kRockLifePattern, std::to_string(rockIndex))};
}

MadeEvent<float> shakeRock(int rockIndex) {
    return {fillPattern(kShakeRockPattern, std::to_string(rockIndex))};
}

MadeEvent<NoData> breakRock(int rockIndex) {
    return {fillPattern(kBreakRockPattern, std::to_string(rockIndex))};
}

MadeEvent<NoData> showEarth(int stage) { return {fillPattern(kShowEarthPattern, std::to_string(stage))}; }

MadeEvent<NoData> propActivated(std::string_view propId) {
    return {fillPattern(kPropActivatedPattern, propId)};
}

std::span<const std::string_view> fixedNames() { return kFixedNames; }

std::span<const std::string_view> patterns() { return kPatterns; }

// Checks the form and not the range: "show earth 9" is known although the stages end at 7.
bool isKnownName(std::string_view name) {
    return std::find(kFixedNames.begin(), kFixedNames.end(), name) != kFixedNames.end() ||
           std::any_of(kPatterns.begin(), kPatterns.end(),
                       [name](std::string_view pattern) { return matchPattern(pattern, name).has_value(); });
}

}  // namespace events
