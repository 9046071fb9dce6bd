// Hot update of the game's resources: keeps the local manifest in writable storage, runs the
// engine's asset manager over it, and reports progress and one result code per update.
#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/network/AssetsManager.h"
#include "engine/network/EventListenerAssetsManager.h"

namespace engine {
class EventAssetsManager;
}

// Main thread only. The asset manager downloads on its own threads; its events, and so both
// handlers, arrive on the main thread during later frames (a missing local manifest is
// reported at once).
class UpdateManager {
public:
    using PercentHandler = std::function<void(float percent)>;
    using FinishHandler = std::function<void(int result)>;

    // Result codes given to the finish handler.
    static constexpr int kResultFailed = 0;
    static constexpr int kResultFinished = 1;
    static constexpr int kResultUpToDate = 2;

    // The storage folder and the local manifest, both below the writable folder.
    static constexpr const char* kStorageFolder = "QuarrowResources";
    static constexpr const char* kManifestName = "QuarrowResources/project.manifest";
    // A failing update asks for the failed files again this many times, then reports failure.
    static constexpr int kMaxRetries = 4;

    // At launch, right after the search paths are set and before anything is read: the last
    // finished update goes in front of the app's own resources when its stored manifest is
    // valid; an interrupted one is put right, an unreadable or outdated one set aside (see
    // engine::AssetsManager::useStoredUpdate). True when an update is in use.
    static bool useStoredResources();

    // On first use: creates the storage folder, settles it as the launch does, copies the
    // manifest into it (an earlier copy there wins over the one among the resources) and
    // creates the asset manager. Held by GameObjects until the next reset; needs the file
    // folders (the writable one above all) set first.
    static UpdateManager* getInstance();
    // Releases the asset manager and the listeners and forgets the manager; the next
    // getInstance builds a new one. Safe from inside either handler.
    static void destoryInstance();

    // The failed updates since the counter was last reset; shared by every manager of the
    // process, reset only when a failure is reported.
    static int getFailureCount();
    // Tests start from a clean count.
    static void resetFailureCount();

    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;
    virtual ~UpdateManager();

    virtual engine::AssetsManager* getAssetManager() const { return _assetManager.get(); }
    virtual void setAssetManager(engine::AssetsManager* manager) { _assetManager = manager; }
    virtual PercentHandler getPercentHandler() const { return _percentHandler; }
    virtual void setPercentHandler(PercentHandler handler) { _percentHandler = std::move(handler); }
    virtual FinishHandler getFinishHandler() const { return _finishHandler; }
    virtual void setFinishHandler(FinishHandler handler) { _finishHandler = std::move(handler); }

    // Asks whether a newer version is published; the outcome is only logged. Nothing happens
    // without a local manifest.
    void checkUpdate();
    // Downloads what the published version changed. Set both handlers first: the finish
    // handler hears exactly one result code per call.
    void update();

private:
    UpdateManager();

    static void copyManifestToStorage();
    void onUpdateEvent(engine::EventAssetsManager* event);
    void reportPercent(float percent) const;
    void reportResult(int result) const;
    // Replaces `slot` by a new fixed-priority listener on the asset manager's events.
    void listen(engine::RefPtr<engine::EventListenerAssetsManager>& slot,
                engine::EventListenerAssetsManager::Callback callback);
    static void stopListening(engine::RefPtr<engine::EventListenerAssetsManager>& slot);

    engine::RefPtr<engine::AssetsManager> _assetManager;
    PercentHandler _percentHandler;
    FinishHandler _finishHandler;
    engine::RefPtr<engine::EventListenerAssetsManager> _updateListener;
    engine::RefPtr<engine::EventListenerAssetsManager> _checkListener;
};
