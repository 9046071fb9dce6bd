// Finding and reading the app's resources through search paths, and writing the app's own files
// safely into its writable folder. One per process.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Data.h"

namespace engine {

// Queries (fullPathForFilename, isFileExist, isDirectoryExist, getFileSize, getDataFromFile,
// getStringFromFile, listFiles) resolve a relative name through the search paths and then the
// resource root; an absolute name is used as is. Mutations (write, remove, rename, create) take
// the path as given. Every call is safe from worker threads; no exception escapes.
class FileUtils {
public:
    static FileUtils* getInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // ---- Where resources are found ----------------------------------------------------------
    // A relative root is taken against the current directory. Default: the current directory.
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;
    // Replaces the search paths, tried in this order. Relative ones are taken against the
    // resource root (also when the root changes later); absolute ones stay.
    void setSearchPaths(std::vector<std::string> paths);
    // A path already present moves to the requested end instead of appearing twice.
    void addSearchPath(const std::string& path, bool front = false);
    // As they were given.
    std::vector<std::string> getSearchPaths() const;

    // The full path of the first existing file for `name`, "" when there is none (callers
    // decide whether a missing file deserves a log line). Answers for relative names, misses
    // included, are cached until the search paths or the root change, or the file is written,
    // renamed or removed through this object; whatever changes resources behind its back calls
    // invalidate(). Absolute names are checked on the file system every time.
    std::string fullPathForFilename(const std::string& name) const;
    void purgeCachedEntries();
    // Forgets the cached answers that `path` (a file, given as for the writing functions) can
    // change: the names that reach it through a search folder.
    void invalidate(const std::string& path);
    // How often the file system was asked whether a file or folder exists, and how often the
    // answer was no, since the start (benchmarks watch these stay flat during play).
    struct ProbeCounts {
        std::uint64_t probes = 0;
        std::uint64_t failed = 0;
    };
    ProbeCounts probeCounts() const;

    // A host that fetches part of the resources after the start (the browser: the first
    // screen's files first, the rest in the background) tells here whether more are still on
    // their way; asynchronous loads of a file that is not there yet then wait for it instead
    // of failing. Empty (the default): every resource is there from the start.
    void setArrivalCheck(std::function<bool()> stillArriving);
    bool areResourcesArriving() const;

    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path);
    // Size in bytes; empty when there is no such file.
    std::optional<std::uintmax_t> getFileSize(const std::string& name) const;
    // Full paths of the entries directly inside `folder`, sorted; empty when it is no folder.
    std::vector<std::string> listFiles(const std::string& folder) const;

    // ---- Reading ----------------------------------------------------------------------------
    // The whole file after the read hook; empty when missing or unreadable.
    Data getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Sees every read: the name as requested, the path it was found at and the raw bytes, and
    // returns the bytes the caller gets (an app restores its stored form of files here).
    // An empty hook passes bytes through. Called on whichever thread reads.
    using ReadHook =
        std::function<Data(const std::string& requestedName, const std::string& fullPath, Data bytes)>;
    void setReadHook(ReadHook hook);

    // ---- Writing ----------------------------------------------------------------------------
    // The folder the app may write to, ending with '/', created on first use. By default the
    // platform's per-user data folder plus the app name (Linux: $XDG_DATA_HOME or
    // ~/.local/share).
    std::string getWritablePath() const;
    // Overrides the writable folder (tests, simulator); empty restores the default.
    void setWritablePath(const std::string& path);
    // The folder name under the platform's data folder; the host sets it. Default "engine-app".
    void setAppName(const std::string& name);

    // Atomic: the bytes go to a temporary file beside the target, reach the disk, then replace
    // the target in one rename. On failure the reason and path are logged, false is returned
    // and the old file is untouched.
    bool writeDataToFile(const Data& data, const std::string& fullPath);
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    // The same write without the log line; on failure `reason` says why. For writers that try
    // again and report a run of failures once.
    bool writeDataToFile(const Data& data, const std::string& fullPath, std::string& reason);
    // Removes the temporary files that writes into `folder` left when their process ended
    // mid-write; a running process's are left alone. How many went (each is logged).
    int removeLeftoverTemporaries(const std::string& folder);

    // False (with a log line when something went wrong) unless a file was removed.
    bool removeFile(const std::string& path);
    // Replaces `to` if it exists.
    bool renameFile(const std::string& from, const std::string& to);
    // With every missing parent; true when the folder exists afterwards.
    bool createDirectory(const std::string& path);
    // With everything inside; true when the folder is gone afterwards.
    bool removeDirectory(const std::string& path);

    // Told the path of every file written, removed or renamed through FileUtils, after the
    // change succeeded, on the thread that made it. A host whose files live in memory until
    // it copies them out (the browser's IndexedDB) schedules that copy here. Empty: nobody.
    using ChangeListener = std::function<void(const std::string& path)>;
    void setChangeListener(ChangeListener listener);

    // For tests: root back to the current directory, no search paths, no hook, no writable
    // override, empty cache. The app name stays (it belongs to the host).
    void reset();

private:
    FileUtils();
    ~FileUtils() = default;

    struct LookupOrder {
        std::vector<std::string> folders;
        std::uint64_t generation = 0;
    };
    LookupOrder lookupOrder() const;
    void notifyChanged(const std::string& path) const;
    // The first folder that holds `path` as a folder; "" when none.
    std::string findDirectory(const std::string& path) const;
    // Recomputes the lookup order and drops every cached answer.
    void invalidateLocked();
    // The file system's answer, counted.
    bool probeFile(const std::string& path) const;
    bool probeFolder(const std::string& path) const;
    // Answers from the cache or the file system for a relative name in its normal spelling.
    std::string resolve(const std::string& key) const;

    mutable std::shared_mutex _mutex;
    std::string _root;
    std::vector<std::string> _searchPaths;
    // _searchPaths taken against the root, then the root itself: the lookup order.
    std::vector<std::string> _searchFolders;
    // Bumped on every change that can alter a lookup, so that a lookup finishing after a
    // change does not cache its stale answer.
    std::uint64_t _generation = 0;
    // Name -> full path, or "" for a name found nowhere. Keyed by the name's normal spelling, so
    // that invalidate() can work out which names a written path affects.
    mutable std::unordered_map<std::string, std::string> _cache;
    mutable std::atomic<std::uint64_t> _probes{0};
    mutable std::atomic<std::uint64_t> _failedProbes{0};
    std::shared_ptr<const ReadHook> _readHook;

    mutable std::mutex _writableMutex;
    std::string _appName = "engine-app";
    std::string _writableOverride;
    // Bumped when the app name or the override change, so that a resolution racing a change
    // is not remembered.
    std::uint64_t _writableGeneration = 0;
    mutable std::string _writablePath;                      // Resolved and created; empty until first use.
    std::shared_ptr<const ChangeListener> _changeListener;  // guarded by _writableMutex
    std::shared_ptr<const std::function<bool()>> _arrivalCheck;  // guarded by _writableMutex
};

}  // namespace engine
