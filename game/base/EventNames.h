// Every event name of the game's bus, each with the type of data its sender attaches. The texts
// are shared with the map configuration (trigger items name events), with the content generator
// that writes it and with the Java side, so they never change; a test checks that the game's
// sources and the shipped map use no name that is missing here.
//
// Send and listen through game/base/TypedEvents.h, which checks the data against the type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
struct Color3B;
struct Vec2;
}  // namespace engine

namespace events {

// The data type of an event that carries none.
struct NoData {};

// "show touch tip": after how long the tip appears, and the user-data key it stands for (set
// once the player touched it, so that it is not shown again).
struct TouchTip {
    float delaySeconds = 0.0f;
    std::string userDataKey;
};
// Both senders give the player this long to find the touch alone before the tip shows.
inline constexpr float kTouchTipDelaySeconds = 10.0f;

// A name and what its sender attaches. The names below are fixed texts; the numbered ones are made
// by the functions further down and own their text.
template <typename Payload, typename Name = const char*>
struct Event {
    using Data = Payload;
    Name name;
};

template <typename Payload>
using MadeEvent = Event<Payload, std::string>;

// Game scene (game/scene).
// Every frame before the game step; the map views, distance read-outs and HUD follow it. The final
// scene drops its whole list.
inline constexpr Event<NoData> kUpdateView{"update view"};
// Sent by the final scene; everything of play fades out.
inline constexpr Event<NoData> kFinalClean{"final clean"};
// Enough is loaded to play: the title and its shade go.
inline constexpr Event<NoData> kRemoveLogoScene{"remove logo scene"};
// The first touch: the "touch to start" prompt goes.
inline constexpr Event<NoData> kRemoveTouchStartTip{"remove touch start tip"};
// From the game scene at the start of play and from the prop dialog closed by the back key.
inline constexpr Event<TouchTip> kShowTouchTip{"show touch tip"};
// Each touch while the digger is in water: where it touched, in the scene's space; the water
// views splash there.
inline constexpr Event<engine::Vec2*> kTouchBubble{"touch bubble"};
// When the play items are built: the hole bottom takes its look without waiting.
inline constexpr Event<NoData> kChangeHoleBottomViewAtOnce{"change hole bottom view at once"};

// Dig world (game/world).
// The game controller at the end of the map.
inline constexpr Event<NoData> kShowFinalScene{"show final scene"};
// The game controller after a bomb: the rocks and water it broke through go.
inline constexpr Event<NoData> kBombedItem{"bombed item"};
// The map model when the hole-bottom colour changes: the new colour.
inline constexpr Event<engine::Color3B*> kChangeHoleBottomView{"change hole bottom view"};
// The map model when the map position passes the next gift tip.
inline constexpr Event<NoData> kUpdateGiftDistance{"update gift distance"};
// Digging, one stroke into ground: the metres it dug.
inline constexpr Event<std::int32_t> kShowDigNumber{"show dig number"};
// The competitor's pace, each frame it is on or near the screen.
inline constexpr Event<NoData> kUpdateNpcDistance{"update NPC distance"};
inline constexpr Event<NoData> kShowOverStepView{"show over step view"};
inline constexpr Event<NoData> kHideOverStepView{"hide over step view"};
// The competitor passed above the screen's top; nobody listens in the game, tools do.
inline constexpr Event<NoData> kBreakOverStepLine{"break over step line"};
// The competitor AI picked a new competitor.
inline constexpr Event<NoData> kChangeNpcName{"change NPC name"};

// Trigger items of the map (their "param" names the event) and the HUD that reacts.
inline constexpr Event<NoData> kShowProfileTip{"show profile tip"};
inline constexpr Event<NoData> kShowEarthButton{"show earth btn"};
inline constexpr Event<NoData> kShowBomb{"show bomb"};
// The HUD's own buttons, when touched: their tips go.
inline constexpr Event<NoData> kHideProfileTip{"hide profile tip"};
inline constexpr Event<NoData> kHideBombTip{"hide bomb tip"};

// Props (game/props), when the base tool or the buffs change; the prop HUD and the water role follow.
inline constexpr Event<NoData> kBasePropChange{"base prop change"};
inline constexpr Event<NoData> kBuffChange{"buff change"};

// Localisation, on a change of language: every translated text sets itself again.
inline constexpr Event<NoData> kLanguageChange{"languageChange"};
// The loading scene: the fraction loaded.
inline constexpr Event<float> kLoadingProgress{"loadingProgress"};
// User data, when a save fails and when one succeeds again after a failure.
inline constexpr Event<NoData> kSaveFailed{"saveFailed"};
inline constexpr Event<NoData> kSaveRecovered{"saveRecovered"};

// Leaderboards (game/online). The HTTP client wrapper sends the reply body under the request's
// tag; a request that failed sends its tag under kHttpRequestFailed.
inline constexpr Event<std::string> kDepthRankTop{"depth rank update top 100"};
inline constexpr Event<std::string> kDepthRankSelf{"depth rank update self"};
inline constexpr Event<std::string> kDepthRankUpload{"depth rank upload"};
inline constexpr Event<std::string> kApmRankTop{"APM rank update top 100"};
inline constexpr Event<std::string> kApmRankSelf{"APM rank update self"};
inline constexpr Event<std::string> kApmRankUpload{"APM rank upload"};
inline constexpr Event<std::string> kHttpRequestFailed{"http request failed"};
// A board was read; the rank dialog shows it again.
inline constexpr Event<NoData> kDepthRankUpdated{"depth rank updated"};
inline constexpr Event<NoData> kApmRankUpdated{"APM rank updated"};

// Dialogs (game/dialogs). The bomb dialog's hint goes once the bomb was used.
inline constexpr Event<NoData> kHideUseBombTip{"hide use bomb tip"};
// The debug menu's command of the same name.
inline constexpr Event<NoData> kDebugViewToggle{"debug view toggle"};

// The Java side's answers (through the native bridge), each with the answer as text.
// A rewarded video closed: "completed" when it was watched to the end.
inline constexpr Event<std::string> kVideoAdClosed{"videoADClosed"};
// The replay question of the final scene.
inline constexpr Event<std::string> kReplayDialog{"replayDialog"};
// The quit question of the back key.
inline constexpr Event<std::string> kQuitDialog{"quitDialog"};

// Names made at run time, each from a pattern with one "%d" (a number) or "%s" (a name).
// Digging into the rock with that item index: its life ratio; and when it breaks.
inline constexpr std::string_view kRockLifePattern = "update rock %d life";
inline constexpr std::string_view kShakeRockPattern = "shake rock %d";
inline constexpr std::string_view kBreakRockPattern = "break rock %d";
// Trigger items of the map, one for each of the seven earth stages.
inline constexpr std::string_view kShowEarthPattern = "show earth %d";
// Digging, when the tool gift of that name is found (also the user-data key that remembers it).
inline constexpr std::string_view kPropActivatedPattern = "prop_%s_actived";

// The pattern with its one placeholder replaced by `value`.
std::string fillPattern(std::string_view pattern, std::string_view value);

MadeEvent<float> rockLife(int rockIndex);
MadeEvent<float> shakeRock(int rockIndex);
MadeEvent<NoData> breakRock(int rockIndex);
// Stages 1 to 7.
MadeEvent<NoData> showEarth(int stage);
MadeEvent<NoData> propActivated(std::string_view propId);

// The value that the pattern's placeholder stands for in `name` ("3" of "show earth 3"), or nothing
// when `name` is not made by the pattern. "%d" matches a decimal number, "%s" a non-empty word of
// letters, digits and '_'.
std::optional<std::string_view> matchPattern(std::string_view pattern, std::string_view name);

// Every fixed name above, and every pattern, for the tools and the test that check names.
std::span<const std::string_view> fixedNames();
std::span<const std::string_view> patterns();
// Whether `name` is a fixed name or what a pattern makes.
bool isKnownName(std::string_view name);

}  // namespace events
