/*
 * Shows short floating notices and turns colour text into engine colours. The notice is a label
 * added to the running scene whose own action sequence removes it, so the caller has nothing to
 * hold or clean up. Both colour functions read through one helper, which logs an incomplete text
 * and still returns a full set of values.
 */
#include "game/base/GameUtils.h"

#include "engine/action/FadeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/base/ColorString.h"
#include "game/base/WinPos.h"

namespace {

constexpr float kTipFontSize = 32.0f;
constexpr int kTipZOrder = 1000;
constexpr float kTipSeconds = 2.0f;
constexpr float kTipRise = 50.0f;
constexpr std::uint8_t kTipEndOpacity = 128;

// A short text is logged but not refused: "10,20" with three wanted gives read = 2, one warning
// and the values 10, 20, 0.
color_string::Components parseLogged(const std::string& text, int wanted) {
    const color_string::Components components = color_string::parse(text, wanted);
    if (components.read < wanted) {
        engine::logWarning("colour \"%s\" has %d of %d components; the missing ones are 0", text.c_str(),
                           components.read, wanted);
    }
    return components;
}

}  // namespace

void GameUtils::simpleTip(const std::string& text) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    engine::Label* tip = engine::Label::createWithSystemFont(text, "", kTipFontSize);
    tip->setAnchorPoint({0.5f, 0.5f});
    tip->setPosition(WinPos::center());
    scene->addChild(tip, kTipZOrder);
    // Rise and fade run together in the spawn; the removal is the sequence's second step, so the
    // label leaves only after both have finished.
    tip->runAction(
        engine::Sequence::create(engine::Spawn::create(engine::MoveBy::create(kTipSeconds, {0.0f, kTipRise}),
                                                       engine::FadeTo::create(kTipSeconds, kTipEndOpacity)),
                                 engine::RemoveSelf::create()));
}

engine::Color3B GameUtils::RGBStringToColor(const std::string& text) {
    const auto values = parseLogged(text, 3).values;
    return {values[0], values[1], values[2]};
}

engine::Color4B GameUtils::RGBAStringToColor(const std::string& text) {
    const auto values = parseLogged(text, 4).values;
    return {values[0], values[1], values[2], values[3]};
}
