#include "game/online/UpdateManager.h"

#include <string_view>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/EventAssetsManager.h"
#include "game/base/GameObjects.h"
#include "game/data/JsonManager.h"

namespace {

using Code = engine::EventAssetsManager::EventCode;

UpdateManager* s_instance = nullptr;
// Outlives the managers on purpose: a new manager goes on counting where the last one stopped.
int s_failures = 0;

constexpr int kListenerPriority = 1;

engine::EventDispatcher& dispatcher() { return *engine::Director::getInstance()->getEventDispatcher(); }

bool holdsManifest(JsonManager& store) {
    return store.isLoaded(UpdateManager::kManifestName) &&
           store.getRootNode(UpdateManager::kManifestName).IsObject();
}

bool isFinalCheckEvent(Code code) {
    return code == Code::NewVersionFound || code == Code::AlreadyUpToDate ||
           code == Code::ErrorNoLocalManifest || code == Code::ErrorDownloadManifest ||
           code == Code::ErrorParseManifest;
}

}  // namespace

bool UpdateManager::useStoredResources() {
    // The stored manifest is kept in the store's scrambled form, which reads restore only once
    // the store has installed its reader.
    JsonManager::getInstance();
    const std::string storage = engine::FileUtils::getInstance()->getWritablePath() + kStorageFolder;
    return engine::AssetsManager::useStoredUpdate(storage, kManifestName);
}

UpdateManager* UpdateManager::getInstance() {
    return GameObjects::instance(s_instance, "UpdateManager",
                                 [] { return std::unique_ptr<UpdateManager>(new UpdateManager()); });
}

void UpdateManager::destoryInstance() { GameObjects::destroy(s_instance); }

int UpdateManager::getFailureCount() { return s_failures; }

void UpdateManager::resetFailureCount() { s_failures = 0; }

UpdateManager::UpdateManager() {
    auto* files = engine::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    const std::string storage = writable + kStorageFolder;
    if (!files->isDirectoryExist(storage)) files->createDirectory(storage);
    // Before the copy below: a stored set that is set aside must not keep its manifest.
    useStoredResources();
    copyManifestToStorage();
    _assetManager = engine::AssetsManager::create(writable + kManifestName, storage);
}

UpdateManager::~UpdateManager() {
    stopListening(_updateListener);
    stopListening(_checkListener);
    _percentHandler = nullptr;
    _finishHandler = nullptr;
    _assetManager.reset();
}

void UpdateManager::copyManifestToStorage() {
    JsonManager& store = *JsonManager::getInstance();
    // The store may still hold the copy an earlier manager read; the file on disk may be newer,
    // since a finished update replaces it.
    store.unloadJson(kManifestName);
    store.loadJson(kManifestName, true);
    if (!holdsManifest(store)) {
        // A damaged copy in storage must not hide the manifest among the resources.
        store.unloadJson(kManifestName);
        store.loadJson(kManifestName, false);
    }
    if (holdsManifest(store)) store.saveJson(kManifestName, true, false);
    // The asset manager reads the file itself; a copy kept here would only go stale.
    store.unloadJson(kManifestName);
}

void UpdateManager::checkUpdate() {
    if (!_assetManager || !_assetManager->isLocalManifestLoaded()) return;
    listen(_checkListener, [](engine::EventAssetsManager* event) {
        if (isFinalCheckEvent(event->getEventCode())) {
            engine::logInfo("UpdateManager: check ended with %s %s", engine::toString(event->getEventCode()),
                            event->getMessage().c_str());
        }
    });
    _assetManager->checkUpdate();
}

void UpdateManager::update() {
    if (!_assetManager || !_assetManager->isLocalManifestLoaded()) {
        reportResult(kResultFailed);
        return;
    }
    listen(_updateListener, [this](engine::EventAssetsManager* event) { onUpdateEvent(event); });
    _assetManager->update();
}

void UpdateManager::onUpdateEvent(engine::EventAssetsManager* event) {
    // A handler may destroy this manager: nothing below touches it after reporting.
    switch (event->getEventCode()) {
        case Code::ErrorNoLocalManifest:
        case Code::ErrorDownloadManifest:
        case Code::ErrorParseManifest:
            reportResult(kResultFailed);
            return;
        case Code::AlreadyUpToDate:
            reportResult(kResultUpToDate);
            return;
        case Code::UpdateProgression: {
            const std::string_view id = event->getAssetId();
            if (id != engine::AssetsManager::kVersionFileId && id != engine::AssetsManager::kManifestFileId) {
                reportPercent(event->getPercentByFile());
            }
            return;
        }
        case Code::UpdateFinished:
            reportResult(kResultFinished);
            return;
        case Code::UpdateFailed:
            if (++s_failures > kMaxRetries) {
                s_failures = 0;
                reportResult(kResultFailed);
            } else {
                _assetManager->downloadFailedAssets();
            }
            return;
        case Code::NewVersionFound:
        case Code::AssetUpdated:
        case Code::ErrorUpdating:
        case Code::ErrorDecompress:
            return;
    }
}

void UpdateManager::reportPercent(float percent) const {
    // A copy: the handler may destroy this manager, and with it the original.
    const PercentHandler handler = _percentHandler;
    if (!handler) {
        engine::logWarning("UpdateManager: no percent handler set; %.0f%% is not shown",
                           static_cast<double>(percent));
        return;
    }
    handler(percent);
}

void UpdateManager::reportResult(int result) const {
    const FinishHandler handler = _finishHandler;
    if (!handler) {
        engine::logWarning("UpdateManager: no finish handler set; result %d is dropped", result);
        return;
    }
    handler(result);
}

void UpdateManager::listen(engine::RefPtr<engine::EventListenerAssetsManager>& slot,
                           engine::EventListenerAssetsManager::Callback callback) {
    // Another call before the last one ended must not leave two listeners reporting twice.
    stopListening(slot);
    slot = engine::EventListenerAssetsManager::create(_assetManager.get(), std::move(callback));
    dispatcher().addEventListenerWithFixedPriority(slot.get(), kListenerPriority);
}

void UpdateManager::stopListening(engine::RefPtr<engine::EventListenerAssetsManager>& slot) {
    if (!slot) return;
    dispatcher().removeEventListener(slot.get());
    slot.reset();
}
