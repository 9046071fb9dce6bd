/*
 * Runs the game's screen from the title to the start of digging. init builds the title, the map
 * and the buttons and starts the background loading; the first touch calls enterGame, which goes
 * on at once or polls until _loadedEnough is set. Then onloadedEnough clears the title and builds
 * the roles, and moveCamera sweeps to the saved depth and ends in startGame. Most parts react to
 * bus events registered under their own node, so the title and the HUD are taken down by sending
 * an event. Until startGame sets _running, update refreshes the view without advancing the game.
 */
#include "game/scene/GameScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/audio/Music.h"
#include "game/audio/Sound.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/base/WinPos.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/dialogs/GiftDialogs.h"
#include "game/dialogs/HelpDialog.h"
#include "game/nodes/CustomActions.h"
#include "game/online/APMRank.h"
#include "game/online/DepthRank.h"
#include "game/online/GameTracer.h"
#include "game/online/TraceMsgSender.h"
#include "game/props/LevelView.h"
#include "game/props/PropControlor.h"
#include "game/props/Role.h"
#include "game/props/RoleControlor.h"
#include "game/scene/AsyncLoader.h"
#include "game/scene/GameWorldHooks.h"
#include "game/scene/QuitQuestion.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/SaveFailedNotice.h"
#include "game/ui/SceneNodes.h"
#include "game/views/MapViews.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapConfig.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"

using scene_nodes::fadeAndRemove;

namespace {

// Asked for at each use and never kept: a reset of the game makes each of them anew.
engine::Director& director() { return *engine::Director::getInstance(); }

// Order of the scene's direct children, lowest at the back. The dimming layer, logo, prompt and
// touch catcher share kTitleZ, while the buttons lie above them and can be pressed on the title
// screen.
constexpr int kMapZ = 10;
constexpr int kMaskZ = 11;
constexpr int kTitleZ = 20;
constexpr int kButtonZ = 30;
constexpr int kLoadingZ = 32;
// Above the dialogs too: an unsaved game matters more than any of them.
constexpr int kSaveNoticeZ = 40;

constexpr std::uint8_t kOpaque = 255;

// The opening sweep of the camera from the surface to the saved depth, in three legs: an
// accelerating run-up, a cruise, and a decelerating arrival. The figures are the original game's.
// The sweep takes its whole time from this depth (metres) on...
constexpr float kSweepFullTimeDepth = 100.0f;
// ...and at least this part of it for shallower saves.
constexpr float kSweepShortestTimeScale = 0.5f;
// The run-up covers about 1/5.2 of the depth, in whole metres, and at most kSweepLongestRunUp.
constexpr float kSweepRunUpPerMetre = 0.19230768f;
constexpr float kSweepLongestRunUp = 100.0f;
// The run-up and the arrival each take this long at the whole time; the cruise between them
// is short, so that the depth flies by.
constexpr float kSweepEaseSeconds = 0.75f;
constexpr float kSweepCruiseSeconds = 0.3f;
// After the sweep the diggers fade in.
constexpr float kDiggersFadeInSeconds = 0.5f;

const char* soundIcon() { return Sound::getEnable() ? "btn_02.png" : "btn_01.png"; }

// One cycle lasts two seconds and begins with the fade up, which suits the prompt's starting
// opacity of 0.
engine::RepeatForever* blinkForever() {
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(1.0f, kOpaque), engine::FadeTo::create(1.0f, 0)}));
}

// One-by-one and swallowing, as every touch listener of the scene.
engine::EventListenerTouchOneByOne* newTouchListener() {
    // Swallowing applies to touches a listener claims by returning true from onTouchBegan; an
    // unclaimed touch goes on to the next listener.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    return listener;
}

void bindListener(engine::EventListenerTouchOneByOne* listener, engine::Node* node) {
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

}  // namespace

GameScene* GameScene::create() {
    auto* scene = new GameScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

// Ends the listeners registered with this scene as owner, whose closures would otherwise keep a
// dangling pointer.
GameScene::~GameScene() { eventBus().removeAllEventListenersByOwner(this); }

bool GameScene::init() {
    if (!engine::Layer::init()) return false;
    installGiftDialogs();
    installGameWorldHooks();
    scene_nodes::setGameLayerTest(
        [](engine::Node* child) { return dynamic_cast<GameScene*>(child) != nullptr; });
    addSoundButton();
    addHelpButton();

    const engine::Size win = director().getWinSize();
    auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), win.width, win.height);
    // 76 of 255, so about 30 percent black over the map.
    dim->setOpacity(76);
    addChild(dim, kTitleZ);
    events::listen(events::kRemoveLogoScene, dim, [dim] { fadeAndRemove(dim, 0.5f); });

    addChild(SaveFailedNotice::create(), kSaveNoticeZ);
    addChild(QuitQuestion::create());
    addTitle();
    addStartPrompt();
    addTouchCatcher();
    // Loaded directly and not through the queue, because enterGame shows this armature precisely
    // when the queue has not finished.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loding.ExportJson");
    initGameItems();
    DepthRank::getInstance()->uploadData();
    APMRank::getInstance()->uploadData();
    // Both flags are cleared before startLoading, whose completion sets _loadedEnough; clearing it
    // later could wipe out a finished load.
    _running = false;
    _loadedEnough = false;
    startLoading();
    return true;
}

void GameScene::addSoundButton() {
    auto* view = engine::Node::create();
    auto* background = engine::Sprite::create("btn_bg.png");
    auto* icon = engine::Sprite::create(soundIcon());
    view->addChild(background);
    view->addChild(icon);
    ButtonBase* button = ButtonMaker::makeSimpleBtn(view, background->getContentSize());
    button->setClickSound("");
    button->setCallBack([icon](engine::Node*) {
        // Sound and music are each flipped from their own current state; the icon follows the
        // sound setting alone.
        Sound::setEnable(!Sound::getEnable());
        Music::setEnable(!Music::getEnable());
        icon->setTexture(soundIcon());
        // Played after the switch, so this click falls under the new setting.
        Sound::play("button", false);
    });
    button->setPosition(WinPos::byOffSet(1, 1, -50, -50));
    addChild(button, kButtonZ);
    events::listen(events::kFinalClean, button, [button] { fadeAndRemove(button, 0.25f); });
}

void GameScene::addHelpButton() {
    // The second sprite serves to measure the picture and is not shown.
    ButtonBase* button =
        ButtonMaker::makeSimpleBtn(engine::Sprite::create("btn_bang_zhu.png"),
                                   engine::Sprite::create("btn_bang_zhu.png")->getContentSize());
    button->setCallBack([this](engine::Node*) { scene_nodes::openDialog<HelpDialog>(this); });
    button->setPosition(WinPos::byOffSet(0, 0, 65, 40));
    addChild(button, kButtonZ);
    // The help button leaves with the title, whereas the sound button stays until kFinalClean.
    events::listen(events::kRemoveLogoScene, button, [button] { fadeAndRemove(button, 0.5f); });
}

void GameScene::addTitle() {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_logo.ExportJson");
    _logoArmature = engine::Armature::create("ani_logo");
    _logoArmature->setPosition(WinPos::byAnchor(0.5f, 0.68f));
    _logoArmature->setVisible(false);
    addChild(_logoArmature, kTitleZ);
    // The delay runs on the scene, not on the logo, so it still fires if the logo has been sent
    // away in the meantime.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.75f), engine::CallFunc::create([this] { showLogo(); })}));
    engine::Armature* logo = _logoArmature;
    events::listen(events::kRemoveLogoScene, logo, [this, logo] {
        fadeAndRemove(logo, 0.5f);
        // Cleared as soon as the fade starts, so that showLogo does not bring back a logo that is
        // leaving.
        _logoArmature = nullptr;
    });
}

void GameScene::addStartPrompt() {
    engine::Label* prompt = scene_nodes::createShadowedLabel(I18N::getString("touchstart"), "B28S");
    prompt->setAnchorPoint({0.5f, 0.0f});
    prompt->setPosition(WinPos::byAnchor(0.5f, 0.3f));
    prompt->setOpacity(0);
    addChild(prompt, kTitleZ);
    events::listen(events::kLanguageChange, prompt, [prompt] {
        FontStyle::setStringAndFontStyle(prompt, I18N::getString("touchstart"), "B28S");
    });
    prompt->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.5f),
         engine::CallFuncN::create([](engine::Node* node) { node->runAction(blinkForever()); })}));
    events::listen(events::kRemoveTouchStartTip, prompt, [prompt] {
        // Stops the endless blink, which would fight the fade-out, and also the 1.5 s wait if the
        // player touches before the blink has begun.
        prompt->stopAllActions();
        prompt->runAction(
            engine::Sequence::create({engine::FadeTo::create(0.5f, 0), engine::RemoveSelf::create()}));
    });
}

void GameScene::addTouchCatcher() {
    auto* catcher = engine::Node::create();
    addChild(catcher, kTitleZ);
    auto* listener = newTouchListener();
    listener->onTouchBegan = [this, catcher](engine::Touch*, engine::Event*) {
        // Removing the catcher takes its listener along, so a second quick touch finds nothing.
        catcher->removeFromParent();
        enterGame();
        return true;
    };
    bindListener(listener, catcher);
}

// Runs 0.75 s after init. It hangs the translated subtitle on the logo's bone, makes the logo
// visible and plays the movement of the current language.
void GameScene::showLogo() {
    // The player may have entered the game before the delay ran out.
    if (!_logoArmature) return;
    engine::Armature* logo = _logoArmature;
    engine::Label* subtitle = FontStyle::createLabelWithStyle(I18N::getString("logo"), "logoSubTitle");
    if (engine::Bone* bone = logo->getBone("txt")) bone->addDisplay(subtitle, 0);
    events::listen(events::kLanguageChange, logo, [logo, subtitle] {
        FontStyle::setStringAndFontStyle(subtitle, I18N::getString("logo"), "logoSubTitle");
        // The new language's movement has to be chosen first; the jump to frame 45 then applies to
        // it and holds it there, so a language change does not replay the entrance.
        logo->getAnimation()->playWithIndex(scene_nodes::languageAnimationIndex(), -1, 0);
        logo->getAnimation()->gotoAndPause(45);
    });
    logo->setVisible(true);
    logo->getAnimation()->playWithIndex(scene_nodes::languageAnimationIndex(), -1, 0);
    // SetValueBySetter serves as a call with an argument here: 0.4 s into the entrance it hands
    // "titledown" to the sound hook.
    logo->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.4f),
                                  SetValueBySetter<std::string>::create("titledown", [](std::string name) {
                                      DigWorld::hooks().playSound(name);
                                  })}));
}

void GameScene::startLoading() {
    // Queues "dm1.plist" to "dm9.plist", all as 16-bit textures.
    for (int i = 1; i <= 9; ++i) AsyncLoader::addSprite("dm" + std::to_string(i) + ".plist", true);

    jsonStore().loadJson("armatures.json", true);
    if (jsonStore().isLoaded("armatures.json")) {
        const rapidjson::Value& root = jsonStore().getRootNode("armatures.json");
        if (root.IsObject()) {
            // Each member's name is the path of an armature description, and its value holds the
            // "plist" array and an optional "isRGBA4444". Members without such an array are
            // skipped.
            for (const auto& member : root.GetObject()) {
                const rapidjson::Value& entry = member.value;
                if (!entry.IsObject() || !entry.HasMember("plist") || !entry["plist"].IsArray()) continue;
                const bool rgba = entry.HasMember("isRGBA4444") && entry["isRGBA4444"].IsTrue();
                const auto sheets = entry["plist"].GetArray();
                for (rapidjson::SizeType j = 0; j < sheets.Size(); ++j) {
                    if (!sheets[j].IsString()) continue;
                    // The description goes with the last sheet, when the frames of the earlier
                    // ones are in place. With two sheets the first is queued with "" and the
                    // second with the member's name.
                    const bool last = j + 1 == sheets.Size();
                    AsyncLoader::addArmature(last ? member.name.GetString() : "", sheets[j].GetString(),
                                             rgba);
                }
            }
        }
    }
    // Finishing the load just raises the flag; enterGame decides when to act on it.
    AsyncLoader::start([this] { _loadedEnough = true; });
}

// Called by the touch catcher. The prompt goes at once in either case, but the title stays behind
// the loading animation until the resources are ready.
void GameScene::enterGame() {
    ++_enterGameCount;
    events::send(events::kRemoveTouchStartTip);
    if (_loadedEnough) {
        onloadedEnough();
        return;
    }
    engine::Armature* loading = scene_nodes::createArmature("ani_loding");
    loading->setPosition(WinPos::byAnchor(0.5f, 0.25f));
    loading->setScale(0.75f);
    addChild(loading, kLoadingZ, kLoadingAnimateName);
    loading->getAnimation()->playWithIndex(scene_nodes::languageAnimationIndex(), -1, 1);
    // An interval of 0 checks the flag every frame.
    schedule(
        [this](float) {
            if (!_loadedEnough) return;
            removeChildByName(kLoadingAnimateName);
            // Unscheduled before going on, so that onloadedEnough runs once.
            unschedule(kWaitForLoadingKey);
            onloadedEnough();
        },
        0.0f, kWaitForLoadingKey);
}

// The order matters: initRoleItems creates the role container and the first pair, which the end of
// the sweep in moveCamera makes visible and fades in.
void GameScene::onloadedEnough() {
    events::send(events::kRemoveLogoScene);
    addDistanceReadout();
    initRoleItems();
    moveCamera();
    DigWorld::hooks().playSound("startPlay");
}

void GameScene::addDistanceReadout() {
    engine::Label* distance = scene_nodes::createBMFontLabel("txt1.fnt", "");
    distance->setPosition(WinPos::byOffSet(0.5f, 1, 0, -40));
    addChild(distance, kButtonZ);
    events::listen(events::kFinalClean, distance, [distance] { fadeAndRemove(distance, 0.25f); });
    events::listen(events::kFinalClean, distance, [distance] { distance->setString("0"); });
    events::listen(events::kUpdateView, distance, [distance] {
        MapControlor& map = mapModel();
        // Shows the distance still to go, counting whole metres dug: a total of 1000 at position
        // 12.7 reads 988.
        distance->setString(std::to_string(map.getTotalLength() - static_cast<int>(map.getMapPosition())));
    });
}

void GameScene::moveCamera() {
    // From here on update sends kUpdateView each frame, which is what draws the map while the
    // sweep changes the position.
    scheduleUpdate();
    // Without a save the depth is 0, and all three legs then aim at 0 but still take their
    // shortened time.
    const int savedDepth = userData().getIntByTag("position", 0);
    const float depth = static_cast<float>(savedDepth);
    // Shallow saves sweep faster, down to half the time; from kSweepFullTimeDepth on it takes
    // the whole time.
    const float timeScale = std::clamp(depth / kSweepFullTimeDepth, kSweepShortestTimeScale, 1.0f);
    const float runUpScaled = depth * kSweepRunUpPerMetre;
    // Cut to whole metres: a depth of 300 gives 57.69, hence 57. A depth of 1000 gives about 192,
    // which the cap turns into 100.
    const float runUp = runUpScaled < kSweepLongestRunUp ? static_cast<float>(static_cast<int>(runUpScaled))
                                                         : kSweepLongestRunUp;

    auto getter = [] { return mapModel().getMapPosition(); };
    auto setter = [](float p) { mapModel().setMapPosition(p); };
    engine::Node* mapView = gameControlor().getMapView();
    // The rest of the start, startGame included, hangs on the sequence below, so without a map
    // view the game does not begin.
    if (!mapView) return;
    // The targets are absolute depths. For 300 m the legs end at 57, 243 and 300 after 0.75, 0.3
    // and 0.75 s; at 50 m or less they take half as long. The setter after them fixes the exact
    // depth before the HUD is built. The steps must stay in this order, since startGame expects
    // the sweep to be over.
    mapView->runAction(engine::Sequence::create({
        engine::EaseExponentialIn::create(
            TweenFloatBySetter::create(timeScale * kSweepEaseSeconds, runUp, getter, setter, false)),
        TweenFloatBySetter::create(timeScale * kSweepCruiseSeconds, depth - runUp, getter, setter, false),
        engine::EaseExponentialOut::create(
            TweenFloatBySetter::create(timeScale * kSweepEaseSeconds, depth, getter, setter, false)),
        SetValueBySetter<float>::create(depth, setter),
        engine::CallFunc::create([this] { initHUDItems(); }),
        engine::CallFunc::create([] {
            RoleControlor* roles = RoleControlor::getInstance();
            if (engine::Node* container = roles->getRoleContainer()) container->setVisible(true);
            for (Role* role : {roles->getLeftRole(), roles->getRightRole()}) {
                if (!role) continue;
                // Cascading lets the fade reach the shadow and the armature, which are children of
                // the role.
                role->setCascadeOpacityEnabled(true);
                role->setOpacity(0);
                role->runAction(engine::EaseQuadraticActionIn::create(
                    engine::FadeTo::create(kDiggersFadeInSeconds, kOpaque)));
            }
        }),
        engine::DelayTime::create(0.0f),
        engine::CallFunc::create([this] { startGame(); }),
    }));
}

// Runs at the end of the sweep, while the diggers are still fading in, since the sequence does not
// wait for their half-second fade.
void GameScene::startGame() {
    // The first tool is pushed before the touch listener exists, so a touch finds one in place.
    propControlor().pushProp("lv1");
    addGameTouchListener();
    _running = true;
    UserData& user = userData();
    const bool firstTouch = user.getBoolByTag("first touch", false);
    // The tip is made while either flag is unset, but it stays hidden until a kShowTouchTip event.
    // The event below is sent for "first touch" alone; if that flag is already set, the tip waits
    // for another sender.
    if (!firstTouch || !user.getBoolByTag("first touch for update", false)) addTouchTip();
    if (!firstTouch) {
        events::send(events::kShowTouchTip, {events::kTouchTipDelaySeconds, "first touch"});
    }
    // Saves the position every five seconds under a key of its own.
    schedule([](float) { mapModel().savePosition(false); }, 5.0f, kSavePositionKey);
    if (!user.getBoolByTag("first Play", false)) {
        // Stored at once, so the trace message goes out a single time per save.
        user.setBoolByTag("first Play", true);
        TraceMsgSender::gotProp("first Play");
    }
}

void GameScene::addGameTouchListener() {
    auto* listener = newTouchListener();
    listener->onTouchBegan = [](engine::Touch* touch, engine::Event*) {
        propControlor().touchBegin();
        GameTracer::getInstance()->touch();
        if (mapModel().isInWater()) {
            engine::Vec2 location = touch->getLocation();
            // The event carries a pointer to a local variable, so a listener must copy the
            // position and not keep the pointer.
            events::send(events::kTouchBubble, &location);
        }
        return true;
    };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) { propControlor().touchEnd(); };
    // A cancelled touch ends like a lifted one, so that touchBegin does not stay without its
    // touchEnd.
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) { propControlor().touchEnd(); };
    // Bound to the scene itself, so buttons and other nodes in front are offered a touch first.
    bindListener(listener, this);
}

void GameScene::addTouchTip() {
    engine::Armature* tip = scene_nodes::createArmature("animat_ying_dao");
    tip->setPosition(WinPos::byAnchor(0.5f, 0.2f));
    tip->setVisible(false);
    addChild(tip, kButtonZ);
    events::listen(events::kShowTouchTip, tip, [tip](const events::TouchTip& shown) {
        // The node's name stores the user-data key of the tip, which the touch listener below
        // reads back.
        tip->setName(shown.userDataKey);
        tip->runAction(engine::Sequence::create(
            {engine::DelayTime::create(shown.delaySeconds), engine::Show::create(),
             engine::CallFunc::create([tip] { tip->getAnimation()->playWithIndex(0, -1, 1); })}));
    });
    auto* listener = newTouchListener();
    listener->onTouchBegan = [tip](engine::Touch*, engine::Event*) {
        // The name is empty until a tip has been asked for, so earlier touches mark nothing as
        // seen.
        if (!tip->getName().empty()) userData().setBoolByTag(tip->getName(), true);
        tip->setVisible(false);
        // Also drops a tip still waiting out its delay, which would otherwise appear after the
        // player has already touched.
        tip->stopAllActions();
        tip->getAnimation()->stop();
        // Answering "not claimed" lets the same touch go on to dig.
        return tip->isVisible();
    };
    bindListener(listener, tip);
}

void GameScene::update(float dt) {
    // Sent whether or not the game is running, because the sweep needs the view redrawn. The view
    // therefore shows the state before this frame's game step.
    events::send(events::kUpdateView);
    if (_running) gameControlor().update(dt);
}

// Builds the map layer and its vignette during init, before the background queue starts; that is
// why the first sheet and the map configuration are loaded directly here.
void GameScene::initGameItems() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("dm1.plist");
    jsonStore().loadJson(map_config::kFileName, true);
    // Used as a fraction of the window's height: 0.5 would put the map view's origin at
    // mid-screen.
    const float digLine = map_config::readFloat(jsonStore().getRootNode(map_config::kFileName), "digLine");

    auto* mapView = engine::Node::create();
    mapView->setPosition(WinPos::byAnchor(0.5f, digLine));
    addChild(mapView, kMapZ);
    // The map view and the action container are handed over before MapViews is installed and
    // drawn.
    gameControlor().setMapView(mapView);
    events::listen(events::kUpdateView, mapView, [] { MapViews::updateView(); });

    auto* actions = engine::Node::create();
    addChild(actions, kMapZ);
    gameControlor().setMapActionContainer(actions);

    MapViews::install();
    OverStepAI::getInstance()->changeNPC("");
    // The title shows the surface, and the sweep later starts from this 0.
    mapModel().setMapPosition(0.0f);
    events::send(events::kChangeHoleBottomViewAtOnce);
    MapViews::updateView();

    engine::Sprite* mask = engine::Sprite::create("img_zhe_zhao.png");
    const engine::Size win = director().getWinSize();
    const engine::Size size = mask->getContentSize();
    // Width and height are stretched separately to fill the window; an empty picture is left
    // unscaled to avoid dividing by zero.
    if (size.width > 0 && size.height > 0) mask->setScale(win.width / size.width, win.height / size.height);
    // 204 of 255 is 80 percent.
    mask->setOpacity(204);
    // A vignette: its middle is clear, and stays undrawn.
    mask->setSkipsClearCells(true);
    mask->setPosition(WinPos::byAnchor(0.5f, 0.5f));
    addChild(mask, kMaskZ);

    // These two are registered with the scene as owner, and the destructor removes them.
    events::listenAs(events::kShowFinalScene, this, [this] { showFinalScene(); });
    events::listenAs(events::kReplayDialog, this,
                     [this](const std::string& answer) { onReplayAnswer(answer); });
}

void GameScene::initRoleItems() {
    engine::Node* mapView = gameControlor().getMapView();
    const rapidjson::Value* roleZ = jsonStore().seekJsonNodeForKeys(map_config::kFileName, "layers,role");
    auto* roles = engine::Node::create();
    // Hidden until the camera has arrived; the sweep's closing steps show it.
    roles->setVisible(false);
    roles->setPosition(0, 12);
    // The layer comes from "layers,role" in the map configuration, or is 0 if that is missing or
    // not an integer.
    if (mapView) mapView->addChild(roles, roleZ && roleZ->IsInt() ? roleZ->GetInt() : 0);
    auto* particles = engine::Node::create();
    // The higher z puts the stroke effects in front of the roles, which are added without one.
    roles->addChild(particles, 1);

    RoleControlor* controlor = RoleControlor::getInstance();
    controlor->setRoleContainer(roles);
    controlor->setParticleContainer(particles);
    // Both containers must be set by now: setRole adds the new pair to the role container as it
    // makes them, and without one they would have no parent.
    controlor->setRole("lv1");

    LevelView* level = LevelView::create();
    level->setVisible(false);
    level->setPositionY(200);
    // As a child of the role container, the level view is hidden and moved along with the diggers.
    roles->addChild(level);

    // The end slides the world up until the diggers stand at the screen's top edge, where their
    // tools would still poke in below it: they leave once the slide is done.
    events::listen(events::kFinalClean, roles, [roles] {
        roles->runAction(
            engine::Sequence::create(engine::DelayTime::create(kFinalSlideSeconds), engine::Hide::create()));
    });
}
