/*
 * Wraps sprite sheets and armature descriptions as entries for the shared loader queue. Each entry
 * requests its texture asynchronously, and the completion callback registers the frames, restores
 * the global pixel format, adds the description if there is one, and reports done last. Nothing
 * loads until start is called.
 */
#include "game/scene/AsyncLoader.h"

#include <utility>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "game/scene/LoaderQueue.h"

namespace {

// "dm1.plist" -> "dm1.png": the last five characters give way to "png".
std::string texturePathOf(const std::string& plistPath) {
    // "dm1.plist" has nine characters, of which "dm1." is kept. A path shorter than five
    // characters becomes plain "png".
    const std::size_t keep = plistPath.size() >= 5 ? plistPath.size() - 5 : 0;
    return plistPath.substr(0, keep) + "png";
}

LoaderInfo sheetLoader(std::string exportJsonPath, std::string plistPath, bool rgba4444) {
    LoaderInfo info;
    info.loader = [exportJsonPath = std::move(exportJsonPath), plistPath = std::move(plistPath),
                   rgba4444](bool& done) {
        // The format is global and read when the texture is made, between this request and its
        // completion; the queue's one-at-a-time rule keeps it from leaking into another load.
        engine::Texture2D::setDefaultPixelFormat(rgba4444 ? engine::PixelFormat::RGBA4444
                                                          : engine::PixelFormat::Auto);
        // The callback writes through this pointer after the loader has returned, so the queue's
        // flag must stay in place until then.
        bool* doneFlag = &done;
        engine::TextureCache::getInstance()->addImageAsync(
            texturePathOf(plistPath), [exportJsonPath, plistPath, doneFlag](engine::Texture2D* texture) {
                if (texture) {
                    // The frames are tied to the texture just decoded; without one, the cache gets
                    // the plist alone.
                    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, texture);
                } else {
                    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);
                }
                // Restored after the frames are added, so that the fallback above still runs under
                // the requested format.
                engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::Auto);
                // The description follows its frames, and the flag comes last, so the entry is not
                // reported done halfway.
                if (!exportJsonPath.empty())
                    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(exportJsonPath);
                *doneFlag = true;
            });
    };
    return info;
}

}  // namespace

void AsyncLoader::addSprite(const std::string& plistPath, bool rgba4444) {
    loaderQueue().addResources(sheetLoader("", plistPath, rgba4444));
}

void AsyncLoader::addArmature(const std::string& exportJsonPath, const std::string& plistPath,
                              bool rgba4444) {
    loaderQueue().addResources(sheetLoader(exportJsonPath, plistPath, rgba4444));
}

void AsyncLoader::start(std::function<void()> onFinished) { loaderQueue().start(std::move(onFinished)); }
