/*
 * Turns resource names into full paths by probing an ordered list of folders, remembers hits and
 * misses, and reads, writes, renames and removes files. A read goes through fullPathForFilename,
 * then resolve if the cache has no answer, then the platform reader and the read hook. _mutex
 * guards the root, search folders, cache and read hook; _writableMutex guards the writable folder
 * and the other callbacks. Probes, reads, writes and callbacks run with neither lock held, so an
 * answer worked out meanwhile is remembered only if its generation counter has not moved.
 */
#include "engine/base/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/base/FileUtilsPlatform.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The size test keeps "/" itself intact. relativeInside() relies on this form: it expects the
// separator right after the folder's last character, so "/app/res/" has to become "/app/res".
std::string withoutTrailingSeparator(const fs::path& path) {
    std::string text = path.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Relative paths are taken against `base` (the current directory when empty).
std::string absoluteFolder(const std::string& path, const std::string& base = {}) {
    fs::path full(path);
    if (full.is_relative()) {
        if (!base.empty()) {
            // With base "/app", "res/../img" ends up as "/app/img". An empty path gives "/app/",
            // which is trimmed to "/app", so an empty search path means the root itself.
            full = fs::path(base) / full;
        } else {
            std::error_code error;
            fs::path absolute = fs::absolute(full, error);
            // On failure the path stays relative and is only normalised; nothing is thrown.
            if (!error) full = std::move(absolute);
        }
    }
    return withoutTrailingSeparator(full.lexically_normal());
}

std::string currentFolder() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string(".") : withoutTrailingSeparator(current);
}

std::string joined(const std::string& folder, const std::string& name) {
    // The name must be relative: appending an absolute path with operator/ would discard the
    // folder. Normalising also resolves climbing names, so "/app/res" with "../a.png" gives
    // "/app/a.png".
    return (fs::path(folder) / name).lexically_normal().generic_string();
}

bool isFile(const std::string& path) {
    // The error_code overload keeps exceptions in; a path that cannot be examined counts as no
    // file.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// True when the relative `name` has no empty, "." or ".." parts (nor a trailing separator):
// then it is its own normal form, the form the cache is keyed by.
bool isNormalSpelling(std::string_view name) {
    // Walks the parts between separators. "img/a.png" yields "img" and "a.png" and passes;
    // "img//a.png" fails on the empty middle part. For "img/" the last start equals the size,
    // where substr gives an empty view, so it fails too.
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The part of `path` below `folder`, if it lies below it; both absolute and normal.
std::optional<std::string> relativeInside(const std::string& path, const std::string& folder) {
    // The root already ends in its separator, so the general test below, which looks for one just
    // after the folder, would not fit it.
    if (folder == "/") {
        if (path.size() > 1 && path.front() == '/') return path.substr(1);
        return std::nullopt;
    }
    // The size test demands at least one character after the separator and keeps the index in
    // range. The separator test stops "/app/res2/a.png" from counting as inside "/app/res";
    // "/app/res/a.png" does, and yields "a.png".
    if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/') {
        return std::nullopt;
    }
    return path.substr(folder.size() + 1);
}

std::string withTrailingSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() { reset(); }

// ---- Where resources are found -----------------------------------------------------------------

void FileUtils::setResourceRoot(const std::string& root) {
    std::unique_lock lock(_mutex);
    _root = root.empty() ? currentFolder() : absoluteFolder(root);
    invalidateLocked();
}

std::string FileUtils::getResourceRoot() const {
    std::shared_lock lock(_mutex);
    return _root;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::unique_lock lock(_mutex);
    _searchPaths = std::move(paths);
    invalidateLocked();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::unique_lock lock(_mutex);
    // Erasing first is what makes a repeated path move rather than appear twice. Paths are
    // compared as text, so "res" and "res/" are different entries.
    std::erase(_searchPaths, path);
    _searchPaths.insert(front ? _searchPaths.begin() : _searchPaths.end(), path);
    invalidateLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::shared_lock lock(_mutex);
    return _searchPaths;
}

// The caller must hold _mutex exclusively. The folders are rebuilt from the paths as given, so
// relative ones follow a new root: root "/app" with paths "hd" and "/sd" gives "/app/hd", "/sd",
// "/app". Bumping the generation keeps lookups already under way from storing answers found in the
// old folders.
void FileUtils::invalidateLocked() {
    _searchFolders.clear();
    for (const std::string& path : _searchPaths) _searchFolders.push_back(absoluteFolder(path, _root));
    _searchFolders.push_back(_root);
    _cache.clear();
    ++_generation;
}

// Folders and generation are copied under one lock, so the number belongs to exactly this list.
// resolve() depends on that when it decides whether its answer is still current.
FileUtils::LookupOrder FileUtils::lookupOrder() const {
    std::shared_lock lock(_mutex);
    return {_searchFolders, _generation};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    {
        // Most names arrive in their normal spelling, which is how the cache keys them.
        std::shared_lock lock(_mutex);
        if (const auto cached = _cache.find(name); cached != _cache.end()) return cached->second;
    }
    // An absolute name is asked as given every time: such files (the writable folder's) may be
    // made by the platform side behind this object's back.
    if (isAbsolutePath(name)) return probeFile(name) ? name : std::string();
    if (isNormalSpelling(name)) return resolve(name);
    // "./img//a.png" becomes "img/a.png" here, so different spellings share one cache entry and
    // invalidate() can find it.
    return resolve(fs::path(name).lexically_normal().generic_string());
}

std::string FileUtils::resolve(const std::string& key) const {
    // A name that climbs out of the search folders cannot be traced back by invalidate(), so
    // its answer is not kept.
    const bool cacheable = !key.empty() && key != ".." && !key.starts_with("../");
    // Worth a second look: a name in another spelling was not yet searched for under this key, and
    // another thread may have stored the answer since the first look.
    if (cacheable) {
        std::shared_lock lock(_mutex);
        if (const auto cached = _cache.find(key); cached != _cache.end()) return cached->second;
    }
    // The file system is asked without holding the lock, so that a slow disk does not stall
    // the other readers' cache hits nor the main thread's changes.
    const LookupOrder order = lookupOrder();
    // Stays empty when no folder has the file, and that miss is cached like a hit.
    std::string found;
    for (const std::string& folder : order.folders) {
        std::string candidate = joined(folder, key);
        if (!probeFile(candidate)) continue;
        found = std::move(candidate);
        // The first match wins, so a file in an earlier search path shadows one of the same name
        // in a later path or the root.
        break;
    }
    if (cacheable) {
        std::unique_lock lock(_mutex);
        // A change that raced this lookup may have made the answer stale: it is not kept.
        if (order.generation == _generation) _cache.emplace(key, found);
    }
    return found;
}

bool FileUtils::probeFile(const std::string& path) const {
    // Relaxed ordering is enough, since the counters guard no other data.
    _probes.fetch_add(1, std::memory_order_relaxed);
    const bool exists = isFile(path);
    if (!exists) _failedProbes.fetch_add(1, std::memory_order_relaxed);
    return exists;
}

// renameFile, createDirectory and getWritablePath call isFolder() directly, so their checks are
// not counted.
bool FileUtils::probeFolder(const std::string& path) const {
    _probes.fetch_add(1, std::memory_order_relaxed);
    const bool exists = isFolder(path);
    if (!exists) _failedProbes.fetch_add(1, std::memory_order_relaxed);
    return exists;
}

FileUtils::ProbeCounts FileUtils::probeCounts() const {
    // The two loads are separate, so probes running at the same time can fall between them.
    return {_probes.load(std::memory_order_relaxed), _failedProbes.load(std::memory_order_relaxed)};
}

void FileUtils::purgeCachedEntries() {
    std::unique_lock lock(_mutex);
    _cache.clear();
    // Without the bump, a lookup that began before the purge could put its old answer back.
    ++_generation;
}

void FileUtils::invalidate(const std::string& path) {
    if (path.empty()) return;
    // A relative path is taken against the current directory, as the writing calls do, and not
    // against the resource root. It is worked out before locking to keep readers waiting less.
    const std::string full = absoluteFolder(path);
    std::unique_lock lock(_mutex);
    // Bumped even if no cached name matches: a lookup under way may have probed before the change
    // and not stored its answer yet.
    ++_generation;
    // Search folders can nest, so one file may be known by several names and the loop must not
    // stop at the first. With folders "/app/res" and "/app", "/app/res/a.png" drops both "a.png"
    // and "res/a.png".
    for (const std::string& folder : _searchFolders) {
        if (const auto inside = relativeInside(full, folder)) _cache.erase(*inside);
    }
}

std::string FileUtils::findDirectory(const std::string& path) const {
    if (path.empty()) return {};
    if (isAbsolutePath(path)) return probeFolder(path) ? path : std::string();
    // Folder answers are not cached; each call probes again. The loop's reference to the member
    // keeps the whole returned LookupOrder alive until the loop ends.
    for (const std::string& folder : lookupOrder().folders) {
        std::string candidate = joined(folder, path);
        if (probeFolder(candidate)) return withoutTrailingSeparator(candidate);
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const { return !findDirectory(path).empty(); }

bool FileUtils::isAbsolutePath(const std::string& path) { return fs::path(path).is_absolute(); }

std::optional<std::uintmax_t> FileUtils::getFileSize(const std::string& name) const {
    const std::string fullPath = fullPathForFilename(name);
    if (fullPath.empty()) return std::nullopt;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fullPath, error);
    // The file can vanish between the lookup and this call, above all when the path came from the
    // cache. The empty optional keeps that apart from a file of 0 bytes.
    if (error) return std::nullopt;
    return size;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    const std::string found = findDirectory(folder);
    std::vector<std::string> entries;
    if (found.empty()) return entries;
    std::error_code error;
    // The error_code forms of the constructor and increment keep exceptions in. An error ends the
    // loop, but the entries gathered so far are still returned.
    for (fs::directory_iterator it(found, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path().generic_string());
    }
    if (error) logWarning("FileUtils: cannot list '%s': %s", found.c_str(), error.message().c_str());
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// ---- Reading -----------------------------------------------------------------------------------

Data FileUtils::getDataFromFile(const std::string& name) const {
    const std::string fullPath = fullPathForFilename(name);
    if (fullPath.empty()) return {};
    Data bytes;
    // A failed read returns here, so the hook never sees partial bytes.
    if (std::string reason; !file_platform::readWholeFile(fullPath, bytes, reason)) {
        logWarning("FileUtils: cannot read '%s': %s", fullPath.c_str(), reason.c_str());
        return {};
    }
    std::shared_ptr<const ReadHook> hook;
    {
        std::shared_lock lock(_mutex);
        // Only the pointer is copied under the lock. The hook then runs unlocked, so it may call
        // back into FileUtils, even to read another file or replace the hook.
        hook = _readHook;
    }
    if (hook == nullptr) return bytes;
    return (*hook)(name, fullPath, std::move(bytes));
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    return toString(getDataFromFile(name));
}

void FileUtils::setReadHook(ReadHook hook) {
    // Readers hold their own reference, so replacing the hook never pulls it from under a read.
    auto shared = hook ? std::make_shared<const ReadHook>(std::move(hook)) : nullptr;
    std::unique_lock lock(_mutex);
    _readHook = std::move(shared);
}

// ---- Writing -----------------------------------------------------------------------------------

std::string FileUtils::getWritablePath() const {
    std::string folder;
    std::string note;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(_writableMutex);
        if (!_writablePath.empty()) return _writablePath;
        folder =
            _writableOverride.empty() ? file_platform::defaultDataFolder(_appName, note) : _writableOverride;
        // Taken together with the folder choice, so that the check at the end can tell whether the
        // choice still holds.
        generation = _writableGeneration;
    }
    // Logging and the file system stay outside the lock: a log sink may write into this folder.
    if (!note.empty()) logWarning("FileUtils: %s", note.c_str());
    std::error_code error;
    // The result is judged by the isFolder() test below rather than by this error, which serves
    // only for the log text.
    fs::create_directories(folder, error);
    std::string path = withTrailingSeparator(folder);
    if (!isFolder(folder)) {
        logError("FileUtils: cannot create the writable folder '%s': %s", folder.c_str(),
                 error ? error.message().c_str() : "a file is in the way");
        return path;  // Not remembered, so that the next call tries again.
    }
    std::lock_guard lock(_writableMutex);
    // If setWritablePath() ran in between, say moving the generation from 3 to 4, this caller
    // still gets the folder it resolved, but the next call resolves the new one.
    if (generation == _writableGeneration) _writablePath = path;
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    // Made absolute now, so a later change of the current directory does not move the folder.
    // Empty stays empty, which getWritablePath() reads as the platform default.
    std::string folder = path.empty() ? std::string() : absoluteFolder(path);
    std::lock_guard lock(_writableMutex);
    _writableOverride = std::move(folder);
    _writablePath.clear();
    ++_writableGeneration;
}

void FileUtils::setAppName(const std::string& name) {
    if (name.empty()) {
        logWarning("FileUtils: ignoring an empty app name");
        return;
    }
    std::lock_guard lock(_writableMutex);
    _appName = name;
    _writablePath.clear();
    ++_writableGeneration;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    if (std::string reason; !writeDataToFile(data, fullPath, reason)) {
        if (fullPath.empty()) {
            logWarning("FileUtils: cannot write a file without a path");
        } else {
            logWarning("FileUtils: cannot write '%s': %s", fullPath.c_str(), reason.c_str());
        }
        return false;
    }
    return true;
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath, std::string& reason) {
    if (fullPath.empty()) {
        reason = "no path";
        return false;
    }
    // A failed write returns before the cache is touched or the listener told.
    if (!file_platform::writeFileAtomically(fullPath, data, reason)) return false;
    // A new file can shadow a cached one from a later search path, or fill a cached miss.
    invalidate(fullPath);
    // Comes after the invalidation, so a listener that looks the file up does not get the old
    // cached answer.
    notifyChanged(fullPath);
    return true;
}

void FileUtils::setChangeListener(ChangeListener listener) {
    std::lock_guard lock(_writableMutex);
    // An empty function becomes a null pointer, so notifyChanged() needs to test only the pointer.
    _changeListener = listener ? std::make_shared<const ChangeListener>(std::move(listener)) : nullptr;
}

void FileUtils::setArrivalCheck(std::function<bool()> stillArriving) {
    std::lock_guard lock(_writableMutex);
    _arrivalCheck =
        stillArriving ? std::make_shared<const std::function<bool()>>(std::move(stillArriving)) : nullptr;
}

bool FileUtils::areResourcesArriving() const {
    std::shared_ptr<const std::function<bool()>> check;
    {
        std::lock_guard lock(_writableMutex);
        // Copied under the lock and called outside it, so the check may use the writable-folder
        // calls without deadlocking, and replacing it does not destroy it in mid-call.
        check = _arrivalCheck;
    }
    return check && (*check)();
}

void FileUtils::notifyChanged(const std::string& path) const {
    std::shared_ptr<const ChangeListener> listener;
    {
        std::lock_guard lock(_writableMutex);
        listener = _changeListener;
    }
    // Outside the lock: the listener may ask for the writable path.
    if (listener) (*listener)(path);
}

int FileUtils::removeLeftoverTemporaries(const std::string& folder) {
    int removed = 0;
    for (const std::string& path : file_platform::leftoverTemporaries(folder)) {
        std::error_code error;
        // remove() returns false without an error when the file is already gone; such a file is
        // neither counted nor logged.
        if (fs::remove(path, error)) {
            logWarning("FileUtils: removed '%s', left by a write that was cut short", path.c_str());
            ++removed;
        } else if (error) {
            logWarning("FileUtils: cannot remove the leftover '%s': %s", path.c_str(),
                       error.message().c_str());
        }
    }
    return removed;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeDataToFile(toData(text), fullPath);
}

bool FileUtils::removeFile(const std::string& path) {
    std::error_code error;
    // symlink_status looks at the link itself, not its target. A link to a folder is thus removed
    // as a file, leaving the folder alone, and a dangling link can still be removed.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return false;
    if (fs::is_directory(status)) {
        logWarning("FileUtils: not removing '%s': it is a folder (use removeDirectory)", path.c_str());
        return false;
    }
    const bool removed = fs::remove(path, error);
    if (error) logWarning("FileUtils: cannot remove '%s': %s", path.c_str(), error.message().c_str());
    // False without an error means that something else removed the file first; then there is no
    // change to report.
    if (removed) {
        invalidate(path);
        notifyChanged(path);
    }
    return removed;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) {
        logWarning("FileUtils: cannot rename '%s' to '%s': a path is empty", from.c_str(), to.c_str());
        return false;
    }
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        logWarning("FileUtils: cannot rename '%s' to '%s': %s", from.c_str(), to.c_str(),
                   error.message().c_str());
        return false;
    }
    // A folder moved takes every name below it along: only then is the whole cache dropped.
    if (isFolder(to)) {
        // invalidate() forgets only names for the one path it is given, so it cannot reach the
        // files below a moved folder.
        purgeCachedEntries();
    } else {
        // Both ends matter: the old name may be cached as a hit that no longer exists, the new one
        // as a miss or as a file from a later folder.
        invalidate(from);
        invalidate(to);
    }
    notifyChanged(to);
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) {
        logWarning("FileUtils: cannot create a folder without a path");
        return false;
    }
    std::error_code error;
    fs::create_directories(path, error);
    // Asks for the outcome, because create_directories returns false for a folder that was already
    // there. The cache needs no update: it holds answers about files, and a new folder contains
    // none.
    if (isFolder(path)) return true;
    logWarning("FileUtils: cannot create the folder '%s': %s", path.c_str(),
               error ? error.message().c_str() : "a file is in the way");
    return false;
}

bool FileUtils::removeDirectory(const std::string& path) {
    // Normalising exposes disguised forms: "a/.." becomes "." and "/a/.." becomes "/", and both
    // are refused.
    const fs::path normal = fs::path(path).lexically_normal();
    // Guards against a path built from an empty variable wiping a whole tree.
    if (path.empty() || normal == normal.root_path() || normal == "." || normal == "..") {
        logWarning("FileUtils: refusing to remove the folder '%s'", path.c_str());
        return false;
    }
    std::error_code error;
    // The link itself is examined, so a link to a folder is refused below instead of having the
    // tree behind it emptied.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return true;
    if (!fs::is_directory(status)) {
        logWarning("FileUtils: not removing '%s': it is not a folder (use removeFile)", path.c_str());
        return false;
    }
    fs::remove_all(path, error);
    // Done before the error check, since remove_all may have deleted some files before it failed.
    purgeCachedEntries();
    if (error) {
        logWarning("FileUtils: cannot remove the folder '%s': %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// The locks are taken one after the other, never together, so no lock order arises. The
// generations go on counting rather than restart at 0, so work begun before the reset cannot match
// a later number and be remembered.
void FileUtils::reset() {
    {
        std::unique_lock lock(_mutex);
        _root = currentFolder();
        _searchPaths.clear();
        _readHook.reset();
        // Has to follow the new root and the cleared paths, since it builds the lookup folders
        // from them.
        invalidateLocked();
    }
    std::lock_guard lock(_writableMutex);
    _writableOverride.clear();
    _writablePath.clear();
    _changeListener.reset();
    _arrivalCheck.reset();
    ++_writableGeneration;
}

}  // namespace engine
