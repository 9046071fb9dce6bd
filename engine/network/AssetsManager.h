// Hot update of the app's resources: compares the local manifest with the published one,
// downloads new and changed assets into a storage folder, and reports every step as an event.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/network/EventAssetsManager.h"
#include "engine/network/HttpClient.h"
#include "engine/network/Manifest.h"
#include "engine/network/UpdateFolders.h"

namespace engine {

// Main thread only. Downloads run on the HTTP client's threads; events are dispatched on the
// main thread (see EventListenerAssetsManager), and a listener may call back into the manager,
// including downloadFailedAssets from an UpdateFailed event, or release it.
//
// The local manifest is the newer of the one at `manifestPath` and the one a finished update
// stored in the storage folder (kStoredManifestName). When the stored one is used, the storage
// folder goes first in the search paths at once, as it does after every finished update.
//
// An update is all or nothing (see UpdateFolders): each asset is downloaded, checked against its
// size and MD5 (after unpacking) and written into a staging folder beside the storage folder,
// which nothing reads. Only when every asset of the new version is there, the unchanged files of
// the set in use are carried over, the new manifest is written last and the staged set replaces
// the one in use in one switch. A failed or interrupted update leaves the set in use exactly as it
// was; its verified files wait in the staging folder for the next try. Asset paths are compared
// in their normal form: one that leaves the storage folder or names the manager's own files
// (however spelled) is refused.
class AssetsManager : public Ref {
public:
    enum class State { Unchecked, Checking, NeedsUpdate, UpToDate, Updating, FailedToUpdate };

    // Asset ids of the progression events of the version file and the remote manifest.
    static constexpr const char* kVersionFileId = "@version";
    static constexpr const char* kManifestFileId = "@manifest";
    // The manifest a finished update leaves in the storage folder.
    static constexpr const char* kStoredManifestName = UpdateFolders::kManifestName;

    // Autoreleased. `manifestPath` is found through FileUtils; the storage folder is created.
    static AssetsManager* create(const std::string& manifestPath, const std::string& storagePath);

    // For the launch, before any resource is read: puts right what an interrupted update left,
    // sets aside a stored set whose manifest cannot be read or is older than the one at
    // `bundledManifestPath` (an app upgraded since), and puts the storage folder first in the
    // search paths when its stored manifest is valid. True then: the last finished update is in use.
    static bool useStoredUpdate(const std::string& storagePath, const std::string& bundledManifestPath);
    ~AssetsManager() override;

    // Fetches the version file (if the manifest names one) and, when it is newer or cannot be
    // had, the remote manifest; ends with NewVersionFound, AlreadyUpToDate or an error event.
    void checkUpdate();
    // Checks if needed, then downloads what differs; ends with UpdateFinished, UpdateFailed,
    // AlreadyUpToDate or an error event.
    void update();
    // After UpdateFailed: tries again the assets that failed.
    void downloadFailedAssets();

    bool isLocalManifestLoaded() const { return _local.has_value(); }
    // Null when not loaded.
    const Manifest* getLocalManifest() const { return _local ? &*_local : nullptr; }
    // Null until a check fetched it.
    const Manifest* getRemoteManifest() const { return _remote ? &*_remote : nullptr; }
    // Ends with '/'.
    const std::string& getStoragePath() const { return _storagePath; }
    State getState() const { return _state; }
    // The custom event name this manager's events carry.
    const std::string& getEventName() const { return _eventName; }
    // Ids of the assets that failed in the last run, in manifest order.
    std::vector<std::string> getFailedAssets() const;

    // For every request of this manager (defaults: those of HttpRequest).
    void setRequestTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);

private:
    using EventCode = EventAssetsManager::EventCode;

    AssetsManager(const std::string& manifestPath, const std::string& storagePath);

    void loadLocalManifest(const std::string& manifestPath);
    void dispatch(EventCode code, EventAssetsManager::Details details = {});
    void fetch(const std::string& url, const std::string& tag,
               void (AssetsManager::*then)(const HttpResponse&));

    void startCheck(bool thenUpdate);
    void onVersionFile(const HttpResponse& response);
    void fetchRemoteManifest();
    void onRemoteManifest(const HttpResponse& response);

    void startUpdate();
    void startRun(std::vector<ManifestAsset> assets);
    void processQueue();
    // True when the asset was settled at once; false when its download is under way.
    bool startAsset(const ManifestAsset& asset);
    void onAssetDownloaded(const HttpResponse& response);
    // Unpacks, verifies and puts the file in place; the error event to send when it fails.
    std::optional<std::pair<EventCode, std::string>> install(const ManifestAsset& asset,
                                                             const Data& download);
    void settleAsset(const ManifestAsset& asset, std::optional<std::pair<EventCode, std::string>> failure);
    void finishRun();
    // Carries the unchanged files over, clears out strays, writes the manifest, switches. The
    // reason when the set in use stays.
    std::optional<std::string> switchInStagedSet();
    // The normal spelling of the asset's path; nothing (with `why`) when it is refused.
    static std::optional<std::string> fileOf(const ManifestAsset& asset, std::string& why);
    void putStorageFirst();

    std::string _eventName;
    std::string _storagePath;
    UpdateFolders _folders;
    std::optional<Manifest> _local;
    std::optional<Manifest> _remote;
    State _state = State::Unchecked;
    bool _updateAfterCheck = false;
    std::chrono::milliseconds _connectTimeout = HttpRequest{}.connectTimeout;
    std::chrono::milliseconds _totalTimeout = HttpRequest{}.totalTimeout;
    HttpClient::RequestId _request = 0;

    // The current run.
    std::deque<ManifestAsset> _queue;
    std::optional<ManifestAsset> _downloading;
    std::vector<ManifestAsset> _failed;
    // Normal paths of the assets of _remote verified in the staging folder, over all its runs.
    std::set<std::string> _staged;
    std::size_t _filesTotal = 0;
    std::size_t _filesDone = 0;
    std::uint64_t _bytesTotal = 0;
    std::uint64_t _bytesDone = 0;
};

}  // namespace engine
