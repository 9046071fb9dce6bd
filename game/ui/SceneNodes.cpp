/*
 * Makes labels and armatures, fades nodes out and finds the node a dialog should be added to. The
 * node makers keep no state here. The stored layer test is shared: setGameLayerTest replaces it
 * and dialogParentOfRunningScene reads it at each call, so a new test affects later lookups.
 */
#include "game/ui/SceneNodes.h"

#include <utility>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/ui/UIHelper.h"

namespace scene_nodes {

void fadeAndRemove(engine::Node* node, float seconds) {
    if (!node) return;
    // Stopped first so that an earlier fade or move cannot compete with this one. RemoveSelf comes
    // last in the sequence, which keeps the node in the tree until the fade has ended.
    node->stopAllActions();
    node->runAction(
        engine::Sequence::create({engine::FadeTo::create(seconds, 0), engine::RemoveSelf::create()}));
}

int languageAnimationIndex() { return I18N::getInstance()->getLanguageType() == "zh" ? 0 : 1; }

engine::Armature* createArmature(const std::string& name) {
    auto* data = engine::ArmatureDataManager::getInstance();
    if (!data->getArmatureData(name)) {
        const std::string file = name + ".ExportJson";
        // Reached when the armature's data is absent; a file already registered is not registered
        // twice.
        if (!data->hasArmatureFile(file)) data->addArmatureFileInfo(file);
    }
    return engine::Armature::create(name);
}

engine::Label* createBMFontLabel(const std::string& fntFile, const std::string& text) {
    if (engine::Label* label = engine::Label::createWithBMFont(fntFile, text)) return label;
    return UIHelper::makeLabel(text);
}

engine::Label* createShadowedLabel(const std::string& text, const std::string& styleName) {
    engine::Label* label = FontStyle::createLabelWithStyle(text, styleName);
    label->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(2, -2), 0);
    return label;
}

namespace {

std::function<bool(engine::Node*)>& gameLayerTest() {
    static std::function<bool(engine::Node*)> test;
    return test;
}

}  // namespace

engine::Node* dialogParentOfRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return nullptr;
    // An empty std::function tests false, so before a test is installed the scene itself is
    // returned.
    if (const auto& isGameLayer = gameLayerTest()) {
        for (engine::Node* child : scene->getChildren()) {
            if (isGameLayer(child)) return child;
        }
    }
    return scene;
}

void setGameLayerTest(std::function<bool(engine::Node* child)> isGameLayer) {
    gameLayerTest() = std::move(isGameLayer);
}

}  // namespace scene_nodes
