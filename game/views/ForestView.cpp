/*
 * Shows the ground armature and ties the forest music to the node's life: init starts the music
 * and onExit stops it before the base class leaves the scene. create returns an autoreleased view,
 * or null when init fails, so the caller has to add or retain it.
 */
#include "game/views/ForestView.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "game/world/DigWorld.h"

ForestView* ForestView::create() {
    auto* view = new ForestView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ForestView::init() {
    if (!engine::Node::init()) return false;
    DigWorld::hooks().playMusic("forest", true);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_ground.ExportJson");
    engine::Armature* ground = engine::Armature::create("ani_ground");
    ground->setPosition(0, -360);
    addChild(ground);
    ground->getAnimation()->playWithIndex(0, -1, 1);
    return true;
}

void ForestView::onExit() {
    DigWorld::hooks().stopMusic(false);
    engine::Node::onExit();
}

void ForestView::setImage(const std::string&) {}
