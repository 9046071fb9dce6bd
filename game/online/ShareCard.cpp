/*
 * Composes the share picture as a tree of nodes and saves it as PNG. currentContent takes a
 * snapshot of the game's depth, tool and planet stage; build lays the card out from that snapshot,
 * and write renders and stores it. Positions are fractions of the card's size, measured from the
 * bottom left corner. Planet, logo, diggers and label are each left out when they cannot be
 * created, and the rest of the card is still drawn.
 */
#include "game/online/ShareCard.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/base/DialogTextFormat.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/ui/SceneNodes.h"
#include "game/views/PlanetStages.h"
#include "game/world/MapControlor.h"

namespace share_card {
namespace {

constexpr float kW = static_cast<float>(kWidth);
constexpr float kH = static_cast<float>(kHeight);
// The interface's colours: a dusk sky over brown earth, cream text.
const engine::Color4B kSky{86, 140, 196, 255};
const engine::Color4B kEarth{107, 66, 38, 255};
const engine::Color4B kDeepEarth{70, 42, 26, 255};
// A fraction of the card's height: 0.42 * 960 = 403.2. The sky band ends, the earth band begins
// and the diggers are placed there, so all three move together when it changes.
constexpr float kGroundLine = 0.42f;
constexpr float kPlanetScale = 1.1f;
constexpr float kDiggerScale = 1.4f;
constexpr float kDiggerSpread = 20.0f;
// The logo's movement and frame where the title and its crossed tools stand still.
constexpr int kLogoFrame = 45;

// `bottom` and `top` are heights in card units, with `top` the larger; the band spans the full
// width.
void addBand(engine::Node* card, const engine::Color4B& colour, float bottom, float top) {
    auto* band = engine::LayerColor::create(colour, kW, top - bottom);
    band->setPosition(0.0f, bottom);
    card->addChild(band);
}

void addLogo(engine::Node* card) {
    // The armature data has to be registered before create can find it by name.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_logo.ExportJson");
    engine::Armature* logo = engine::Armature::create("ani_logo");
    if (logo == nullptr) return;
    // The movement is chosen by language first, since the frame to pause at belongs to the
    // movement being played.
    logo->getAnimation()->playWithIndex(scene_nodes::languageAnimationIndex(), -1, 0);
    logo->getAnimation()->gotoAndPause(kLogoFrame);
    logo->setPosition(kW * 0.5f, kH * 0.8f);
    card->addChild(logo);
}

void addPlanet(engine::Node* card, int stage) {
    engine::Armature* planet = scene_nodes::createArmature(planet_stages::kArmature);
    if (planet == nullptr) return;
    planet->getAnimation()->play(planet_stages::animation(stage));
    planet->setScale(kPlanetScale);
    planet->setPosition(kW * 0.5f, kH * 0.6f);
    card->addChild(planet);
}

void addDiggers(engine::Node* card, const std::string& avatar) {
    const float ground = kH * kGroundLine;
    // The two stand on either side of the middle, at x = 360 - 20 = 340 and 360 + 20 = 380. A side
    // that cannot be created is skipped without losing the other.
    for (const auto& [side, offset] :
         {std::pair{"left", -kDiggerSpread}, std::pair{"right", kDiggerSpread}}) {
        Role* digger = createRoleByPropID(avatar, side);
        if (digger == nullptr) continue;
        digger->setScale(kDiggerScale);
        digger->setPosition(kW * 0.5f + offset, ground);
        card->addChild(digger);
    }
}

void addDepth(engine::Node* card, const std::string& text) {
    engine::Label* label = FontStyle::createLabelWithStyle(text, "B28S");
    if (label == nullptr) return;
    // The text may take 0.85 * 720 = 612 units, which leaves 54 on each side of the centred label.
    label->setDimensions(kW * 0.85f, 0.0f);
    label->setHorizontalAlignment(engine::TextHAlign::Center);
    label->setPosition(kW * 0.5f, kH * 0.2f);
    card->addChild(label);
}

}  // namespace

Content currentContent() {
    Content content;
    // The cast drops any fraction before the multiplication, so the depth is a multiple of ten:
    // position 12 gives 120. ShareUtils::shareMessage computes it the same way, and the two must
    // agree for picture and text to show one number.
    const int depth = static_cast<int>(MapControlor::getInstance()->getDigPosition()) * 10;
    content.depthText = dialog_text::formatInt(I18N::getString("nowdis"), depth);
    const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
    // Without a current tool the diggers are drawn with "lv1".
    content.toolAvatar = tool ? tool->getAvatar() : "lv1";
    content.earthStage = UserData::getInstance()->getIntByTag(planet_stages::kShownStepKey, 0);
    return content;
}

// Uses nothing but `content` for depth, tool and stage, so a card can be built for values other
// than the current ones.
engine::Node* build(const Content& content) {
    auto* card = engine::Node::create();
    card->setContentSize({kW, kH});
    // The three bands meet without a gap: deep earth from 0 to 115.2, earth up to 403.2 and sky up
    // to 960.
    addBand(card, kSky, kH * kGroundLine, kH);
    addBand(card, kEarth, kH * 0.12f, kH * kGroundLine);
    addBand(card, kDeepEarth, 0.0f, kH * 0.12f);
    addPlanet(card, content.earthStage);
    addLogo(card);
    addDiggers(card, content.toolAvatar);
    addDepth(card, content.depthText);
    return card;
}

bool write(const Content& content, const std::string& path) {
    engine::Node* card = build(content);
    // Rendering comes before any file access, so a host that cannot draw leaves an existing file
    // at `path` untouched.
    const std::optional<engine::Image> picture = engine::renderNodeToImage(*card, kWidth, kHeight);
    if (!picture) {
        engine::logWarning("the share card cannot be drawn here; the shipped picture goes instead");
        return false;
    }
    if (!engine::FileUtils::getInstance()->writeDataToFile(picture->encodePng(), path)) {
        engine::logWarning("the share card cannot be written to \"%s\"", path.c_str());
        return false;
    }
    return true;
}

}  // namespace share_card
