#include "game/scene/LoadingUtil.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "game/audio/Sound.h"

void LoadingUtil::loadSounds(const std::vector<std::string>& names) {
    // The sound device is chosen here, on the main thread, before the worker decodes: without
    // one, preloading need only learn each sound's length instead of holding its samples.
    engine::AudioEngine::getInstance()->chooseBackend();
    engine::runInBackground([names] {
        for (const std::string& name : names) {
            engine::logDebug("loading %s", name.c_str());
            Sound::preload(name);
        }
    });
}

void LoadingUtil::unloadPlist(const std::string& path) {
    const std::string base = path.size() >= 6 ? path.substr(0, path.size() - 6) : std::string();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(base + ".plist");
    engine::TextureCache::getInstance()->removeTextureForKey(base + ".png");
}

void LoadingUtil::unloadArmature(const std::string& name) {
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(name + ".ExportJson");
    for (int i = 0; i < 10; ++i) {
        const std::string sheet = name + std::to_string(i) + ".plist";
        if (!engine::FileUtils::getInstance()->isFileExist(sheet)) break;
        unloadPlist(sheet);
    }
}
