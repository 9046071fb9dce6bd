/*
 * Shows a scene while resources load, then fades to a layer built by the given factory. Once the
 * scene is the running one, two things go on side by side: a half-second delay ending in timeUp(),
 * and the texture loads counted by loadPngCallBack(). Sheets and armatures follow when the last
 * texture has arrived. The flags _loaded and _timeIsUp let whichever side ends second start the
 * change of scene. The resource list and the next layer must be set before that point.
 */
#include "game/scene/LoadingScene.h"

#include "engine/action/Actions.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/scene/TransitionScene.h"
#include "game/base/TypedEvents.h"

namespace {

// Used both to enter the loading scene and to leave it. With no running scene there is nothing to
// fade from, so the director starts the scene directly.
void replaceWithFade(engine::Scene* scene, float seconds) {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(engine::TransitionCrossFade::create(seconds, scene));
    } else {
        director->runWithScene(scene);
    }
}

}  // namespace

LoadingScene* LoadingScene::create() {
    auto* scene = new LoadingScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool LoadingScene::init() { return engine::Scene::init(); }

void LoadingScene::addResourceConfig(const rapidjson::Value& array) {
    if (!array.IsArray()) {
        engine::logWarning("LoadingScene: the resource list is not an array");
        return;
    }
    for (const auto& entry : array.GetArray()) {
        if (!entry.IsString()) continue;
        const std::string path = entry.GetString();
        if (path.find(".png") != std::string::npos) {
            _pngList.push_back(path);
        } else if (path.find(".plist") != std::string::npos) {
            _plistList.push_back(path);
        } else if (path.find(".ExportJson") != std::string::npos) {
            _exportJsonList.push_back(path);
        }
    }
    // Taken from the list sizes rather than added up, so it stays right when several configs are
    // added in turn.
    _totalCount = static_cast<int>(_pngList.size() + _plistList.size() + _exportJsonList.size());
}

void LoadingScene::start() { replaceWithFade(this, _transSpeed); }

void LoadingScene::onEnter() {
    engine::Scene::onEnter();
    // An interval of 0 checks every frame; the key is what waitUntilRunning() uses to stop the
    // check.
    schedule([this](float dt) { waitUntilRunning(dt); }, 0.0f, "wait until running");
}

void LoadingScene::waitUntilRunning(float) {
    // A transition into this scene runs first; loading starts once it has finished.
    if (engine::Director::getInstance()->getRunningScene() != this) return;
    // Stopped before loading begins, as a further pass would queue the textures again and start a
    // second delay.
    unschedule("wait until running");
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { timeUp(); })}));
    // Comes before the loads are queued, so textures that have just arrived and have no user yet
    // are not swept out.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    startLoading();
}

void LoadingScene::startLoading() {
    if (_pngList.empty()) {
        // With no textures no callback would ever come, so one is made by hand: -1 goes up to 0,
        // which equals the list size, and loading completes at once.
        _loadedCount = -1;
        loadPngCallBack(nullptr);
    }
    for (const std::string& path : _pngList) loadPng(path);
}

void LoadingScene::loadPng(const std::string& path) {
    engine::TextureCache::getInstance()->addImageAsync(
        path, [this](engine::Texture2D* texture) { loadPngCallBack(texture); });
}

void LoadingScene::loadPlist(const std::string& path) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
}

void LoadingScene::loadArmature(const std::string& path) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
}

// The texture itself is not looked at; only the number of callbacks counts. With three textures
// the first two send progress 1/4 and 2/4, and the third goes on to completeLoading() instead of
// sending.
void LoadingScene::loadPngCallBack(engine::Texture2D*) {
    ++_loadedCount;
    const int textures = static_cast<int>(_pngList.size());
    if (_loadedCount != textures) {
        events::send(events::kLoadingProgress,
                     static_cast<float>(_loadedCount) / static_cast<float>(textures + 1));
        return;
    }
    completeLoading();
}

void LoadingScene::completeLoading() {
    // Sheets wait until the textures are in, so their images can already be found in the texture
    // cache.
    for (const std::string& path : _plistList) loadPlist(path);
    for (const std::string& path : _exportJsonList) loadArmature(path);
    _loaded = true;
    engine::logDebug("loading Complete!");
    // True when the delay ended first, in which case timeUp() left the change of scene to this
    // call. Otherwise timeUp() makes it later.
    if (_timeIsUp) {
        stopAllActions();
        transNextScene();
    }
}

void LoadingScene::timeUp() {
    _timeIsUp = true;
    if (_loaded) transNextScene();
}

void LoadingScene::transNextScene() {
    if (!_nextLayer) {
        engine::logWarning("LoadingScene: no next layer to go to");
        return;
    }
    engine::Scene* next = engine::Scene::create();
    // The factory is called only now, so the layer is built with its resources loaded. If it
    // returns null, the next scene stays empty.
    if (engine::Node* layer = _nextLayer()) next->addChild(layer);
    replaceWithFade(next, _transSpeed);
}
