/*
 * Brings a stored set of assets up to the version that a remote manifest describes. A check
 * compares versions, first through the small version file and then through the manifest; an update
 * downloads the changed assets one at a time into a staging folder, verifies each, adds the
 * unchanged files and switches the whole set in. _state decides which calls are accepted, and
 * outcomes go out as events under the manager's own event name. Listeners may call back in or
 * release the manager while an event is delivered, so state is generally set before dispatching.
 */
#include "engine/network/AssetsManager.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/GzipInflate.h"
#include "engine/network/Md5.h"
#include "engine/network/StoragePath.h"

namespace engine {
namespace {

// Marks a file that install() is still writing. Assets whose own names end this way are refused,
// so the two cannot collide.
constexpr const char* kDownloadSuffix = ".download";

// An empty path stays empty, which lets the constructor recognise a missing storage folder instead
// of working in "/".
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// The MD5 of the file's bytes as they are on disk (no read hook), or "" when it cannot be read.
std::string md5OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    Md5 md5;
    std::vector<std::uint8_t> chunk(64 * 1024);
    // The last read usually comes up short and ends the loop, but gcount() still tells how much
    // arrived: a file of 150000 bytes is hashed as 65536, 65536 and 18928.
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        md5.update(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
    return in.bad() ? std::string() : Md5::toHex(md5.finish());
}

bool fileHolds(const std::string& path, const ManifestAsset& asset) {
    // The size is compared first because it is cheap; the file is read and hashed only when the
    // size already matches.
    const auto size = FileUtils::getInstance()->getFileSize(path);
    return size && *size == asset.size && md5OfFile(path) == asset.md5;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Compared without case too: on a phone's or a desktop's case-blind storage "Project.Manifest"
// is the stored manifest.
bool isManagersOwnFile(const std::string& normalPath) {
    const std::string lower = lowerCase(normalPath);
    return lower == AssetsManager::kStoredManifestName || lower.ends_with(kDownloadSuffix);
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Compares the files themselves, not the spelling of their paths. If either cannot be
    // examined, the error overload returns false and they count as different.
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

// A hard link where the storage allows it (no copy of a large picture), a copy otherwise.
bool carryOver(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(to).parent_path(), error);
    // A hard link cannot be made over an existing name, so any old target goes first. Removing it
    // also keeps the copy below from writing into a file that is linked elsewhere.
    fs::remove(to, error);
    fs::create_hard_link(from, to, error);
    if (!error) return true;
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) && !error;
}

// Files of other versions or of interrupted writes must not slip into the switched set.
void removeStrays(const std::string& folder, const std::set<std::string>& wanted) {
    namespace fs = std::filesystem;
    // Strays are collected during the walk and deleted after it, because removing entries under a
    // running directory iterator leaves unspecified what it visits next.
    std::vector<fs::path> strays;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::end(entry);
         entry.increment(error)) {
        if (entry->is_directory(error)) continue;
        // Names are made relative to the folder and given forward slashes, the form in which the
        // wanted set lists them.
        if (!wanted.contains(entry->path().lexically_relative(folder).generic_string())) {
            strays.push_back(entry->path());
        }
    }
    for (const fs::path& stray : strays) fs::remove(stray, error);
}

// With nothing to do the answer is 100 percent, which also avoids dividing by zero; 1 of 4 gives
// 25.
float percentOf(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 100.0f
                      : static_cast<float>(100.0 * static_cast<double>(part) / static_cast<double>(whole));
}

}  // namespace

AssetsManager* AssetsManager::create(const std::string& manifestPath, const std::string& storagePath) {
    auto* manager = new AssetsManager(manifestPath, storagePath);
    manager->autorelease();
    return manager;
}

// Returns true only when the stored set is usable and its folder has been added to the search
// paths. A set older than the bundled manifest is put aside; one of equal version stays in use, as
// does one whose bundled counterpart cannot be read.
bool AssetsManager::useStoredUpdate(const std::string& storagePath, const std::string& bundledManifestPath) {
    if (storagePath.empty()) return false;
    const UpdateFolders folders(storagePath);
    // Recovery runs before the live manifest is read, so that the read sees the folders in their
    // settled state.
    folders.recover();
    const std::optional<Manifest> stored = folders.readLiveManifest();
    if (!stored) return false;
    FileUtils* files = FileUtils::getInstance();
    const std::string storedPath = folders.live() + kStoredManifestName;
    const std::string bundledPath = files->fullPathForFilename(bundledManifestPath);
    // When the bundled name already resolves to the stored manifest, there is no second version to
    // compare with.
    if (!sameFile(bundledPath, storedPath)) {
        const std::optional<Manifest> bundled = readManifestFile(bundledPath, "manifest");
        if (bundled && compareVersions(stored->getVersion(), bundled->getVersion()) < 0) {
            folders.setLiveAside("it is older than the manifest shipped with the app");
            return false;
        }
    }
    files->addSearchPath(folders.live(), true);
    return true;
}

AssetsManager::AssetsManager(const std::string& manifestPath, const std::string& storagePath)
    : _storagePath(withTrailingSlash(storagePath)), _folders(_storagePath) {
    // Gives each manager a distinct event name, ending in 1, 2 and so on, so listeners of one do
    // not hear another. The counter is atomic, so managers made on different threads also get
    // different numbers.
    static std::atomic<std::uint64_t> serial{0};
    _eventName = "engine.assets_manager." + std::to_string(++serial);
    // Without its folder the manager could only write where it must not: it stays unloaded.
    if (_storagePath.empty()) {
        logWarning("AssetsManager: no storage folder given; nothing can be updated");
        return;
    }
    if (!FileUtils::getInstance()->createDirectory(_storagePath)) {
        logWarning("AssetsManager: cannot create the storage folder '%s'; nothing can be updated",
                   _storagePath.c_str());
        return;
    }
    loadLocalManifest(manifestPath);
}

AssetsManager::~AssetsManager() {
    // The download's handler points at this object.
    HttpClient::getInstance()->cancel(_request);
}

void AssetsManager::loadLocalManifest(const std::string& manifestPath) {
    _folders.recover();
    const std::string given = FileUtils::getInstance()->fullPathForFilename(manifestPath);
    // If the given path leads to the stored manifest itself, it is read just once, through the
    // folders object.
    const bool givenIsStored = sameFile(given, _storagePath + kStoredManifestName);
    // An unreadable stored manifest sets its whole set aside here, so the next update starts afresh.
    std::optional<Manifest> fromStorage = _folders.readLiveManifest();
    std::optional<Manifest> fromGiven =
        given.empty() || givenIsStored ? std::nullopt : readManifestFile(given, "manifest");

    // The stored manifest wins a tie: with both at the same version the downloaded set is used.
    // The given manifest is taken when it is newer or when storage has none. With neither, _local
    // stays empty, and checkUpdate() and update() report ErrorNoLocalManifest.
    if (fromStorage &&
        (!fromGiven || compareVersions(fromStorage->getVersion(), fromGiven->getVersion()) >= 0)) {
        _local = std::move(fromStorage);
        putStorageFirst();
    } else if (fromGiven) {
        _local = std::move(fromGiven);
    } else {
        logWarning("AssetsManager: no usable local manifest at '%s'", manifestPath.c_str());
    }
}

std::vector<std::string> AssetsManager::getFailedAssets() const {
    std::vector<std::string> ids;
    for (const auto& asset : _failed) ids.push_back(asset.path);
    return ids;
}

// The values are copied into each request as it is made, so a request already under way keeps its
// old limits.
void AssetsManager::setRequestTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    _connectTimeout = connect;
    _totalTimeout = total;
}

void AssetsManager::dispatch(EventCode code, EventAssetsManager::Details details) {
    EventAssetsManager event(_eventName, this, code, std::move(details));
    Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
}

// Sends one request and passes its response to the given member function. The request id is kept
// so that the destructor can cancel a request whose handler still points here.
void AssetsManager::fetch(const std::string& url, const std::string& tag,
                          void (AssetsManager::*then)(const HttpResponse&)) {
    HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.connectTimeout = _connectTimeout;
    request.totalTimeout = _totalTimeout;
    _request =
        HttpClient::getInstance()->send(std::move(request), [this, then](const HttpResponse& response) {
            // A listener may release the manager while it handles the outcome.
            const RefPtr<AssetsManager> keepAlive(this);
            // Cleared before the member function runs, because that function may fetch again and
            // store the next request's id here.
            _request = 0;
            (this->*then)(response);
        });
}

// ---- Checking -----------------------------------------------------------------------------------

void AssetsManager::checkUpdate() {
    if (!_local) {
        dispatch(EventCode::ErrorNoLocalManifest, {{}, "no local manifest is loaded"});
        return;
    }
    // The other states all allow a new check, including a found or failed update; startCheck()
    // then drops the remote manifest they were based on.
    if (_state == State::Checking || _state == State::Updating) {
        logWarning("AssetsManager: a check or an update is already under way");
        return;
    }
    startCheck(false);
}

void AssetsManager::update() {
    if (!_local) {
        dispatch(EventCode::ErrorNoLocalManifest, {{}, "no local manifest is loaded"});
        return;
    }
    switch (_state) {
        case State::Unchecked:
        case State::UpToDate:
            startCheck(true);
            return;
        case State::Checking:
            // No second request is sent; onRemoteManifest() reads this flag and goes straight on
            // to the update if it finds a newer version.
            _updateAfterCheck = true;
            return;
        case State::NeedsUpdate:
        // The remote manifest is still held in both states, so the update starts without another
        // check. After a failure the whole list of changes is worked out again, but files already
        // staged are not downloaded again.
        case State::FailedToUpdate:
            startUpdate();
            return;
        case State::Updating:
            logWarning("AssetsManager: an update is already under way");
            return;
    }
}

void AssetsManager::startCheck(bool thenUpdate) {
    _state = State::Checking;
    _updateAfterCheck = thenUpdate;
    _remote.reset();
    // Without a version URL the check starts with the full manifest.
    if (_local->getRemoteVersionUrl().empty()) {
        fetchRemoteManifest();
        return;
    }
    fetch(_local->getRemoteVersionUrl(), kVersionFileId, &AssetsManager::onVersionFile);
}

void AssetsManager::onVersionFile(const HttpResponse& response) {
    dispatch(EventCode::UpdateProgression, {kVersionFileId, {}, 100.0f, 100.0f});
    // The version file only saves fetching the manifest when nothing is new; if it cannot
    // be had or read, the manifest decides.
    if (!response.succeeded) {
        logWarning("AssetsManager: version file '%s' failed (%s); fetching the manifest",
                   response.url.c_str(), response.errorText.c_str());
        fetchRemoteManifest();
        return;
    }
    std::string error;
    const std::optional<Manifest> version = Manifest::parseVersion(toString(response.body), error);
    if (!version) {
        logWarning("AssetsManager: version file '%s' is unusable (%s); fetching the manifest",
                   response.url.c_str(), error.c_str());
        fetchRemoteManifest();
        return;
    }
    // An equal or older remote version ends the check here, and the manifest is not fetched.
    // _updateAfterCheck then has no effect, as there is nothing to update to.
    if (compareVersions(version->getVersion(), _local->getVersion()) <= 0) {
        _state = State::UpToDate;
        dispatch(EventCode::AlreadyUpToDate, {kVersionFileId, {}, 100.0f, 100.0f});
        return;
    }
    fetchRemoteManifest();
}

void AssetsManager::fetchRemoteManifest() {
    const std::string& url = _local->getRemoteManifestUrl();
    if (url.empty()) {
        // Going back to Unchecked lets a later checkUpdate() or update() start afresh.
        _state = State::Unchecked;
        dispatch(EventCode::ErrorDownloadManifest,
                 {kManifestFileId, "the local manifest names no remote manifest"});
        return;
    }
    fetch(url, kManifestFileId, &AssetsManager::onRemoteManifest);
}

void AssetsManager::onRemoteManifest(const HttpResponse& response) {
    if (!response.succeeded) {
        _state = State::Unchecked;
        dispatch(EventCode::ErrorDownloadManifest, {kManifestFileId, response.errorText});
        return;
    }
    dispatch(EventCode::UpdateProgression, {kManifestFileId, {}, 100.0f, 100.0f});
    if (_state != State::Checking) return;  // a listener started something else meanwhile
    std::string error;
    _remote = Manifest::parse(toString(response.body), error);
    if (!_remote) {
        _state = State::Unchecked;
        dispatch(EventCode::ErrorParseManifest, {kManifestFileId, error});
        return;
    }
    // Compared again because the version file may have been skipped, or may disagree with the
    // manifest; the manifest has the last word.
    if (compareVersions(_remote->getVersion(), _local->getVersion()) <= 0) {
        _state = State::UpToDate;
        dispatch(EventCode::AlreadyUpToDate, {kManifestFileId, {}, 100.0f, 100.0f});
        return;
    }
    _state = State::NeedsUpdate;
    // These names were staged for an earlier remote manifest. Files still on disk can be used
    // again, but only after startAsset() has matched their size and MD5 with the new one.
    _staged.clear();
    dispatch(EventCode::NewVersionFound, {kManifestFileId, _remote->getVersion()});
    // The listener may already have called update() from the event above. The state is then no
    // longer NeedsUpdate, and a second start would reset the running queue.
    if (_updateAfterCheck && _state == State::NeedsUpdate) startUpdate();
}

// ---- Updating -----------------------------------------------------------------------------------

void AssetsManager::startUpdate() {
    // Only new or changed assets are queued. With a and b stored, and a remote set of the same a,
    // a different b and a new c, the run fetches b and c. Assets missing from the remote manifest
    // are not carried over later.
    std::vector<ManifestAsset> changed;
    for (const auto& [path, asset] : _remote->getAssets()) {
        const ManifestAsset* old = _local->findAsset(path);
        if (!old || !old->sameFileAs(asset)) changed.push_back(asset);
    }
    startRun(std::move(changed));
}

void AssetsManager::downloadFailedAssets() {
    if (_state != State::FailedToUpdate) {
        logWarning("AssetsManager: no failed update to take up again");
        return;
    }
    // The list may be empty when only the switch failed; the run then goes straight to finishRun()
    // and tries the switch again. Moving it into the parameter keeps it intact when startRun()
    // clears _failed.
    startRun(std::move(_failed));
}

void AssetsManager::startRun(std::vector<ManifestAsset> assets) {
    _state = State::Updating;
    // The staged set is complete only once its manifest is written, at the very end; one left by
    // a switch that never happened must not make a half-filled folder look complete.
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(_folders.staging());
    if (const std::string manifest = _folders.staging() + kStoredManifestName; files->isFileExist(manifest)) {
        files->removeFile(manifest);
    }
    _queue.assign(std::make_move_iterator(assets.begin()), std::make_move_iterator(assets.end()));
    _failed.clear();
    _filesTotal = _queue.size();
    _filesDone = 0;
    _bytesTotal = 0;
    _bytesDone = 0;
    // The totals are fixed before the first asset is taken off the queue, since the percentages
    // are measured against them.
    for (const auto& asset : _queue) _bytesTotal += asset.size;
    processQueue();
}

void AssetsManager::processQueue() {
    // Listeners called while assets are settled may drop the last outside reference, and the loop
    // still needs the object.
    const RefPtr<AssetsManager> keepAlive(this);
    while (!_queue.empty()) {
        const ManifestAsset asset = std::move(_queue.front());
        _queue.pop_front();
        // False means a download is under way, and onAssetDownloaded() comes back here when it
        // ends. Assets settled without a download are handled by the loop itself, so a long run of
        // them does not deepen the stack.
        if (!startAsset(asset)) return;
    }
    finishRun();
}

// Turns a manifest path into a file name relative to the set's folder. Returns null, with the
// reason in why, for a path that cannot be normalised or that names one of the manager's own
// files.
std::optional<std::string> AssetsManager::fileOf(const ManifestAsset& asset, std::string& why) {
    std::optional<std::string> file = normalisedAssetPath(asset.path, why);
    if (file && isManagersOwnFile(*file)) {
        why = "the name is the manager's own";
        return std::nullopt;
    }
    return file;
}

// Returns true when the asset is settled, whether staged or failed, and false when its download
// has begun. A failed asset does not stop the run; the rest of the queue is still tried.
bool AssetsManager::startAsset(const ManifestAsset& asset) {
    std::string why;
    const std::optional<std::string> file = fileOf(asset, why);
    if (!file) {
        settleAsset(asset, std::pair{EventCode::ErrorUpdating, "refused path '" + asset.path + "': " + why});
        return true;
    }
    // A file staged by an earlier run, or by an update that was interrupted, needs no download.
    if (_staged.contains(*file) || fileHolds(_folders.staging() + *file, asset)) {
        _staged.insert(*file);
        settleAsset(asset, std::nullopt);
        return true;
    }
    const std::string url = _remote->downloadUrlOf(asset);
    if (url.empty()) {
        settleAsset(asset, std::pair{EventCode::ErrorUpdating, "the manifest gives no URL for it"});
        return true;
    }
    // The response handler receives only the response, so the asset it belongs to waits here. One
    // slot is enough because the queue holds still until the download ends.
    _downloading = asset;
    fetch(url, asset.path, &AssetsManager::onAssetDownloaded);
    return false;
}

void AssetsManager::onAssetDownloaded(const HttpResponse& response) {
    const ManifestAsset asset = std::move(*_downloading);
    _downloading.reset();
    if (!response.succeeded) {
        settleAsset(asset, std::pair{EventCode::ErrorUpdating, "download failed: " + response.errorText});
    } else {
        settleAsset(asset, install(asset, response.body));
    }
    processQueue();
}

// Unpacks, checks and writes one download into staging. Returns null on success, otherwise the
// event code and reason for settleAsset(). Nothing is written until both size and MD5 match.
std::optional<std::pair<AssetsManager::EventCode, std::string>> AssetsManager::install(
    const ManifestAsset& asset, const Data& download) {
    std::string why;
    // Safe to dereference: startAsset() refuses an asset without a usable file name before any
    // download begins.
    const std::string file = *fileOf(asset, why);
    const std::string target = _folders.staging() + file;
    // Declared outside the branch because bytes may point at it for the rest of the function.
    Data unpacked;
    const Data* bytes = &download;
    if (asset.compression == ManifestAsset::Compression::Gzip) {
        // The manifest's size and MD5 describe the unpacked content, so the size is passed to the
        // inflater and both are checked on the result.
        std::optional<Data> inflated = inflateGzip(download, asset.size, why);
        if (!inflated) return std::pair{EventCode::ErrorDecompress, why};
        unpacked = std::move(*inflated);
        bytes = &unpacked;
    }
    if (bytes->size() != asset.size) {
        return std::pair{EventCode::ErrorUpdating, "size " + std::to_string(bytes->size()) + " instead of " +
                                                       std::to_string(asset.size)};
    }
    if (const std::string md5 = Md5::hexOf(*bytes); md5 != asset.md5) {
        return std::pair{EventCode::ErrorUpdating, "MD5 " + md5 + " instead of " + asset.md5};
    }

    FileUtils* files = FileUtils::getInstance();
    // The content is written under a temporary name and renamed only once its size on disk is
    // right, so an interrupted write does not leave a partial file under the asset's name.
    const std::string temporary = target + kDownloadSuffix;
    const std::string folder = std::filesystem::path(target).parent_path().generic_string();
    if (!files->createDirectory(folder) || !files->writeDataToFile(*bytes, temporary)) {
        files->removeFile(temporary);
        return std::pair{EventCode::ErrorUpdating, "cannot write '" + temporary + "'"};
    }
    const auto written = files->getFileSize(temporary);
    if (!written || *written != asset.size || !files->renameFile(temporary, target)) {
        files->removeFile(temporary);
        return std::pair{EventCode::ErrorUpdating, "cannot put '" + target + "' in place"};
    }
    _staged.insert(file);
    return std::nullopt;
}

void AssetsManager::settleAsset(const ManifestAsset& asset,
                                std::optional<std::pair<EventCode, std::string>> failure) {
    // Failed assets count as done too, so progress reaches 100 percent even in a failing run. For
    // assets of 100, 300, 400 and 200 bytes, settling the first two gives 40 percent by bytes and
    // 50 percent by files.
    ++_filesDone;
    _bytesDone += asset.size;
    if (failure) {
        logWarning("AssetsManager: %s '%s': %s", toString(failure->first), asset.path.c_str(),
                   failure->second.c_str());
        // Recorded before the event, so getFailedAssets() already includes it when a listener
        // asks.
        _failed.push_back(asset);
        dispatch(failure->first, {asset.path, failure->second});
    } else {
        dispatch(EventCode::AssetUpdated, {asset.path});
    }
    dispatch(EventCode::UpdateProgression,
             {asset.path, {}, percentOf(_bytesDone, _bytesTotal), percentOf(_filesDone, _filesTotal)});
}

void AssetsManager::finishRun() {
    // A single failed asset keeps the whole set from being switched in; the set in use stays as it
    // was, and the staged files wait for the next try.
    if (!_failed.empty()) {
        _state = State::FailedToUpdate;
        dispatch(EventCode::UpdateFailed, {{}, std::to_string(_failed.size()) + " assets failed"});
        return;
    }
    if (const std::optional<std::string> why = switchInStagedSet()) {
        // Nothing failed to download: trying again (downloadFailedAssets) tries the switch again.
        logWarning("AssetsManager: %s", why->c_str());
        _state = State::FailedToUpdate;
        dispatch(EventCode::UpdateFailed, {{}, *why});
        return;
    }
    // The new manifest becomes the local one only after the switch has succeeded. A moved-from
    // optional still holds a value, hence the explicit reset.
    _local = std::move(_remote);
    _remote.reset();
    _staged.clear();
    _state = State::UpToDate;
    putStorageFirst();
    dispatch(EventCode::UpdateFinished, {{}, {}, 100.0f, 100.0f});
}

// Completes the staging folder and makes it the live set. Returns null on success, otherwise the
// reason. The order matters: fill in unchanged files, remove strays, write the manifest, switch.
std::optional<std::string> AssetsManager::switchInStagedSet() {
    FileUtils* files = FileUtils::getInstance();
    const std::string& staging = _folders.staging();
    std::set<std::string> wanted;
    for (const auto& [path, asset] : _remote->getAssets()) {
        std::string why;
        const std::optional<std::string> file = fileOf(asset, why);
        if (!file) return "refused path '" + path + "': " + why;
        wanted.insert(*file);
        // Files verified in this run, or in an earlier run for the same remote manifest, are kept
        // as they are.
        if (_staged.contains(*file)) continue;
        // Unchanged since the set in use: its file comes along (when the set in use has one; the
        // others are the app's own resources). A file of that name left in staging is stale.
        const std::string stagedFile = staging + *file;
        if (files->isFileExist(stagedFile)) files->removeFile(stagedFile);
        const std::string inUse = _folders.live() + *file;
        if (files->isFileExist(inUse) && !carryOver(inUse, stagedFile)) {
            return "cannot carry '" + *file + "' over into '" + staging + "'";
        }
    }
    // Must come before the manifest is written: the manifest is not in the wanted set and would be
    // removed as a stray.
    removeStrays(staging, wanted);
    // Last: from here on the staged folder is a complete set, even if the process dies now.
    if (!files->writeStringToFile(_remote->toJson(), staging + kStoredManifestName)) {
        return "the new manifest cannot be stored";
    }
    if (!_folders.switchIn()) return "the staged update cannot be switched in";
    return std::nullopt;
}

// Called when the stored set is chosen at load and again after a finished update, the two cases in
// which _local describes the files in storage.
void AssetsManager::putStorageFirst() { FileUtils::getInstance()->addSearchPath(_storagePath, true); }

}  // namespace engine
