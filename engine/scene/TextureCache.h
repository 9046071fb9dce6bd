// Textures by file name: synchronous loads, asynchronous loads (decoded on a worker thread,
// completed on the main thread) and removal. One per process.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The cached texture of the file, loading it first if needed; null (with one log line naming
    // the file) when it cannot be read or decoded. The cache keeps the texture until removal.
    Texture2D* addImage(const std::string& file);
    // Keeps `texture` under `key` (generated pictures); replaces what was there.
    void addTexture(const std::string& key, Texture2D* texture);

    // Decodes on a worker thread; `done` runs on the main thread in a later frame with the
    // texture, or with null when the file cannot be loaded. Requests for one file share the
    // decode; a file already cached completes in the next frame.
    using AsyncCallback = std::function<void(Texture2D*)>;
    void addImageAsync(const std::string& file, AsyncCallback done);
    // Forgets the callbacks of pending loads of `file` (their results are still cached).
    void unbindImageAsync(const std::string& file);
    // The same for every pending load; Director::reset does it, since the callbacks belong to
    // the run that ends.
    void unbindAllImageAsync();
    // Blocks until the worker has decoded every file asked for so far; their callbacks then run
    // in the next frame. Headless runs call it between frames, so that a load takes the same
    // number of frames on any machine.
    void waitForAsyncDecodes();

    // Starts decoding `files` on worker threads, so that their addImage later finds them decoded
    // (or waits for the decode under way) instead of decoding on the main thread: a host asks for
    // the first scene's pictures while its window opens. Files that do not exist, or are cached or
    // asked for already, are skipped. Does nothing where the platform has no threads.
    void prefetchImages(const std::vector<std::string>& files);

    Texture2D* getTextureForKey(const std::string& file) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache();
    ~TextureCache();

    struct Job {
        std::string key;
        std::string file;
    };
    // The name under which a file's texture is kept: its full path when it exists.
    static std::string keyFor(const std::string& file);
    // The texture of a picture read from the file kept under `key`, which can read it again.
    static Texture2D* makeFileTexture(const std::string& key, Image&& image);
    void workerLoop();
    // Decodes on the calling thread and hands the texture to the main thread.
    void decode(const Job& job);
    // Single-threaded builds: decodes in a later frame, once the file is there (see
    // FileUtils::setArrivalCheck).
    void decodeInLaterFrame(Job job);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Main thread only: decodes that prefetchImages started, by key, until addImage takes them.
    std::unordered_map<std::string, std::future<std::optional<Image>>> _prefetched;
    std::vector<std::thread> _prefetchers;
    // Main thread only: callbacks waiting for a decode, by key.
    std::map<std::string, std::vector<AsyncCallback>> _waiting;

    std::mutex _jobMutex;
    std::condition_variable _jobReady;
    std::condition_variable _jobsDone;
    std::deque<Job> _jobs;
    // A job taken off `_jobs` whose result is not yet handed to the main thread.
    bool _decoding = false;
    bool _stopping = false;
    std::thread _worker;
    std::uint64_t _resetHook = 0;
};

}  // namespace engine
