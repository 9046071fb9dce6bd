/*
 * Carries out the start-up in a fixed order: search paths first, then the view and design size,
 * the player's identity, configuration, sounds, the scene, and last the platform callback. Each
 * step relies on earlier ones, since files are found through the search paths and the sound queue
 * reads a list that the configuration step loads. A host may run the resource part early; a
 * process-wide flag tells the launch that this has happened. The delegate registers itself in a
 * static slot when constructed and leaves it when destroyed.
 */
#include "game/app/AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/data/JsonManager.h"
#include "game/data/UserData.h"
#include "game/online/UpdateManager.h"
#include "game/scene/GameScene.h"
#include "game/scene/LoadingUtil.h"
#include "game/world/MapControlor.h"

namespace {

engine::Director& theDirector() { return *engine::Director::getInstance(); }

// Returns a reference to the pointer itself, so the constructor and destructor can write the same
// slot that getInstance reads.
AppDelegate*& instanceSlot() {
    static AppDelegate* instance = nullptr;
    return instance;
}

const std::vector<std::string>& searchPaths() {
    static const std::vector<std::string> paths{"dm",        "ui",      "fonts",      "images",
                                                "animation", "configs", "sounds/mp3", "sounds/ogg"};
    return paths;
}

// Serves both as the file to load and as the key under which queueSounds finds the parsed root, so
// the two uses must stay the same string.
constexpr const char* kSoundList = "sounds/sounds.json";

// The largest pictures of the title screen, largest first: most of its decoding time.
const std::vector<std::string>& titlePictures() {
    static const std::vector<std::string> pictures{"dm1.png", "ani_ground_forest.png", "dong_jb.png",
                                                   "ani_logo_title.png", "img_zhe_zhao.png"};
    return pictures;
}

// Set by a host's prepareResources, taken by the launch that follows it.
bool& resourcesPrepared() {
    static bool prepared = false;
    return prepared;
}

void useSearchPaths() {
    engine::FileUtils::getInstance()->setSearchPaths(searchPaths());
    // What a finished hot update brought must be what every later step reads.
    UpdateManager::useStoredResources();
}

}  // namespace

AppDelegate* AppDelegate::getInstance() { return instanceSlot(); }

AppDelegate::AppDelegate() {
    if (instanceSlot()) engine::logWarning("AppDelegate: a second delegate replaces the first");
    instanceSlot() = this;
}

AppDelegate::~AppDelegate() {
    // After a second delegate has taken the slot, destroying the first must not clear the pointer
    // to the second.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

engine::Size AppDelegate::designSizeForFrame(const engine::Size& frame) {
    // Guards the division below; a frame with no width yet gives a design height of 0.
    if (frame.width <= 0.0f) return {kDesignWidth, 0.0f};
    // A frame of 1080 by 1920 gives 640 * 1920 / 1080, about 1137.8 high.
    return {kDesignWidth, kDesignWidth * frame.height / frame.width};
}

void AppDelegate::prepareResources() {
    // Repeated calls before a launch do nothing, so the pictures are not queued twice.
    if (resourcesPrepared()) return;
    useSearchPaths();
    // Comes after the search paths because the pictures are given as bare file names.
    engine::TextureCache::getInstance()->prefetchImages(titlePictures());
    resourcesPrepared() = true;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // What the launch makes and nothing keeps (a canvas's pixels, loaders, parsed configuration)
    // goes when the launch ends, not after the first frame, whose driver work is the start-up's
    // peak of memory.
    const engine::AutoreleasePool launchPool;
    SDK_Call("authGameCenter", "");
    SDK_Call("UnityAdsInit", "");
    // Reads and clears the flag in one step: a later launch in the same process sets the paths
    // itself unless prepareResources ran again before it.
    if (!std::exchange(resourcesPrepared(), false)) useSearchPaths();

    engine::Director& director = theDirector();
    if (!director.hasView()) {
        if (_viewFactory) {
            _viewFactory(kViewName);
        } else {
            engine::logError("AppDelegate: no view to draw in and no way to make one named \"%s\"",
                             kViewName);
        }
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    const engine::Size design = designSizeForFrame(director.getFrameSize());
    // The view has to be in place before the frame size is read; with no view the design
    // resolution is left alone and the launch still goes on.
    if (director.hasView()) director.setDesignResolutionSize(design.width, design.height);

    settlePlayerIdentity();
    SDK_Call("TalkingDataInit", "");
    loadConfiguration();
    // Needs loadConfiguration to have run, as it takes the names from the parsed sound list.
    queueSounds();

    _scene = engine::Scene::create();
    // If the game layer cannot be made, the scene still runs, only empty.
    if (GameScene* layer = GameScene::create()) _scene->addChild(layer);
    director.runWithScene(_scene);

    // Passes what the platform reports on to the event bus under the same name and data. It is set
    // after the scene has been handed to the director.
    SDK_Set_CallBack([](const std::string& name, const std::string& data) {
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create(name, data));
    });
    return true;
}

void AppDelegate::settlePlayerIdentity() {
    UserData* user = UserData::getInstance();
    if (user->getStringByTag("UID", "").empty()) {
        char suffix[8];
        // The remainder is 0 to 99, so the suffix runs from "-00" to "-99" (7 gives "-07"): three
        // characters and the terminator, well inside the buffer.
        std::snprintf(suffix, sizeof suffix, "-%02ld", lrand48() % 100);
        user->setStringByTag("UID", SDK_Call("uid", "") + suffix);
    }
    if (user->getStringByTag("userName", "").empty()) {
        const std::string prefix = user->getStringByTag("originName", "");
        // The remainder is 0 to 899998, so the number lies between 100000 and 999998 and has six
        // digits whatever is drawn.
        const long number = (lrand48() % 899999) + 100000;
        user->setStringByTag("userName", prefix + std::to_string(number));
    }
}

void AppDelegate::loadConfiguration() {
    for (const char* name :
         {"playerNames.json", "prop.json", "map.json", "overStepAI.json", "fontStyle.json", kSoundList}) {
        JsonManager::getInstance()->loadJson(name, true);
    }
}

void AppDelegate::queueSounds() {
    const rapidjson::Value& root = JsonManager::getInstance()->getRootNode(kSoundList);
    std::vector<std::string> names;
    // A root that is not an array leaves the list empty, and entries that are not strings are
    // skipped, so a malformed list costs sounds but not the launch.
    if (root.IsArray()) {
        for (const auto& entry : root.GetArray()) {
            if (entry.IsString()) names.emplace_back(entry.GetString());
        }
    }
    LoadingUtil::loadSounds(names);
}

void AppDelegate::applicationDidEnterBackground() {
    theDirector().stopAnimation();
    MapControlor::getInstance()->savePosition(true);
}

void AppDelegate::applicationWillEnterForeground() { theDirector().startAnimation(); }
