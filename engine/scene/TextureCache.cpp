/*
 * Keeps textures under their resolved file path and loads missing ones at once, on a single worker
 * thread, or from pictures that a few prefetch threads decoded ahead. An asynchronous request
 * leaves its callback in _waiting and a job in _jobs; workerLoop takes the job, decode reads the
 * picture and posts a closure to the scheduler, and that closure makes the texture, stores it and
 * runs the callbacks. The three maps are used without a lock because only the main thread touches
 * them. _jobMutex guards what the worker shares with it: _jobs, _decoding and _stopping.
 */
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/base/BackgroundWork.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // The director is made first so that it outlives the cache, whose worker posts to it.
    Director::getInstance();
    static TextureCache instance;
    return &instance;
}

TextureCache::TextureCache()
    : _resetHook(Director::getInstance()->addResetHook([this] { unbindAllImageAsync(); })) {}

TextureCache::~TextureCache() {
    // The hook captures `this`, so it has to go before the members it would reach.
    Director::getInstance()->removeResetHook(_resetHook);
    {
        std::lock_guard lock(_jobMutex);
        _stopping = true;
    }
    _jobReady.notify_all();
    _jobsDone.notify_all();
    // The worker finishes the job in hand and leaves the queued ones. Prefetch threads do not look
    // at _stopping: they run to the end of their list, and the joins wait for that.
    if (_worker.joinable()) _worker.join();
    for (std::thread& prefetcher : _prefetchers) prefetcher.join();
}

std::string TextureCache::keyFor(const std::string& file) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // A file that cannot be found is kept under the name as given, so the key of one file can
    // change once the file exists; decodeInLaterFrame deals with that.
    return full.empty() ? file : full;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        logWarning("TextureCache: no file name given");
        return nullptr;
    }
    const std::string key = keyFor(file);
    if (auto it = _textures.find(key); it != _textures.end()) return it->second.get();
    std::optional<Image> image;
    if (auto it = _prefetched.find(key); it != _prefetched.end()) {
        // The future is moved out and its entry erased first, since a result can be taken only
        // once. get() then blocks if a prefetch thread is still decoding this file.
        std::future<std::optional<Image>> decode = std::move(it->second);
        _prefetched.erase(it);
        image = decode.get();
    }
    // A decode ahead that failed (it logged why) is tried once more here.
    if (!image) image = Image::load(file);
    if (!image) return nullptr;
    Texture2D* texture = makeFileTexture(key, std::move(*image));
    // The new texture is autoreleased; the reference held by the map is what keeps it alive beyond
    // the current frame.
    if (texture) _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::makeFileTexture(const std::string& key, Image&& image) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image), Texture2D::getDefaultPixelFormat());
    // The GPU keeps the pixels once they are up; the file gives them back if ever needed again
    // (a new GL context, a read of a texel).
    if (texture) texture->setPixelSource([key] { return Image::load(key); });
    return texture;
}

void TextureCache::prefetchImages(const std::vector<std::string>& files) {
    // Without threads, decoding here would block the very start-up it is meant to shorten, so the
    // files are left for addImage.
    if constexpr (!platformHasThreads()) return;
    using Decode = std::pair<std::string, std::promise<std::optional<Image>>>;
    auto decodes = std::make_shared<std::vector<Decode>>();
    for (const std::string& file : files) {
        const std::string key = FileUtils::getInstance()->fullPathForFilename(file);
        // The entry made below also catches a file listed twice: its second turn finds the key in
        // _prefetched.
        if (key.empty() || _textures.contains(key) || _prefetched.contains(key)) continue;
        std::promise<std::optional<Image>> promise;
        _prefetched[key] = promise.get_future();
        decodes->emplace_back(key, std::move(promise));
    }
    if (decodes->empty()) return;
    // A few threads take the files in the order asked, so that the first needed come first.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    // One core is left for the main thread, and four threads are the ceiling: 10 files on 8 cores
    // get 4 threads, 3 files get 3. hardware_concurrency may return 0, which counts as 2 cores and
    // gives 1 thread.
    const std::size_t threads = std::min<std::size_t>({decodes->size(), cores - 1, 4});
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    const auto work = [decodes, next] {
        // The shared counter hands out indices atomically, so no two threads fulfil the same
        // promise. The vector is complete before the first thread starts and never grows
        // afterwards.
        for (std::size_t i = (*next)++; i < decodes->size(); i = (*next)++) {
            Decode& decode = (*decodes)[i];
            decode.second.set_value(Image::load(decode.first));
        }
    };
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            _prefetchers.emplace_back(work);
        } catch (const std::system_error& error) {
            logWarning("TextureCache: no thread to decode ahead (%s); decoding here", error.what());
            // Run here, the loop takes whatever the threads already started have not, so no
            // promise is left unfulfilled and no later get() hangs.
            work();
            break;
        }
    }
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (texture == nullptr || key.empty()) return;
    _textures[key] = texture;
}

void TextureCache::addImageAsync(const std::string& file, AsyncCallback done) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::string key = keyFor(file);
    if (auto it = _textures.find(key); it != _textures.end()) {
        // Even a cached texture is delivered through the scheduler, so `done` never runs inside
        // this call. The captured reference keeps the texture alive if it is removed from the
        // cache in the meantime.
        if (done)
            scheduler->performFunctionInMainThread([done, texture = it->second] { done(texture.get()); });
        return;
    }
    auto& waiting = _waiting[key];
    const bool alreadyQueued = !waiting.empty();
    // An empty `done` still adds a callback that does nothing, because a non-empty list is the
    // sign that a decode is already queued.
    waiting.push_back(done ? std::move(done) : AsyncCallback([](Texture2D*) {}));
    if (alreadyQueued) return;
    if constexpr (!platformHasThreads()) {
        decodeInLaterFrame(Job{key, file});
        return;
    }
    {
        std::lock_guard lock(_jobMutex);
        _jobs.push_back({key, file});
        // The thread starts with the first job. It checks the queue before it sleeps, so a job
        // pushed before it runs is not missed.
        if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
    }
    _jobReady.notify_one();
}

namespace {

// Stands in for forgotten callbacks, so that a new request for the file does not queue a second
// decode.
void forgetCallbacks(std::vector<TextureCache::AsyncCallback>& callbacks) {
    callbacks.assign(1, [](Texture2D*) {});
}

}  // namespace

void TextureCache::unbindImageAsync(const std::string& file) {
    auto it = _waiting.find(keyFor(file));
    if (it == _waiting.end()) return;
    forgetCallbacks(it->second);
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, callbacks] : _waiting) forgetCallbacks(callbacks);
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_jobMutex);
            _jobReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
            // Set under the same lock as the pop; otherwise waitForAsyncDecodes could see an empty
            // queue and no decode while this job is still in hand.
            _decoding = true;
        }
        // Runs without the lock, so that the main thread can queue more files during a slow
        // decode.
        decode(job);
        {
            std::lock_guard lock(_jobMutex);
            // Cleared only after decode has posted its closure, so whoever waited finds the
            // callbacks already with the scheduler.
            _decoding = false;
        }
        _jobsDone.notify_all();
    }
}

void TextureCache::decode(const Job& job) {
    auto image = std::make_shared<std::optional<Image>>(Image::load(job.file));
    {
        std::lock_guard lock(_jobMutex);
        if (_stopping) return;
    }
    Director::getInstance()->getScheduler()->performFunctionInMainThread([this, key = job.key, image] {
        Texture2D* texture = nullptr;
        // addImage or addTexture may have filled the key during the decode. That texture wins, and
        // the picture decoded here is dropped, so callers share one texture.
        if (auto it = _textures.find(key); it != _textures.end()) {
            texture = it->second.get();
        } else if (*image) {
            texture = makeFileTexture(key, std::move(**image));
            if (texture) _textures[key] = texture;
            // A decode ahead of the same file would never be taken now.
            _prefetched.erase(key);
        }
        // The list leaves the map before any callback runs, so a callback may request the same
        // file again: it starts a fresh list instead of changing the one being walked.
        auto node = _waiting.extract(key);
        if (node.empty()) return;
        for (const AsyncCallback& callback : node.mapped()) callback(texture);
    });
}

void TextureCache::decodeInLaterFrame(Job job) {
    runInLaterFrames([this, job = std::move(job)] {
        FileUtils* files = FileUtils::getInstance();
        // While resources are still arriving, a missing file is not yet a failure: the job asks
        // again in a later frame. Once arrival is over, decode runs anyway and the callbacks get
        // null.
        if (files->fullPathForFilename(job.file).empty() && files->areResourcesArriving()) {
            decodeInLaterFrame(job);
            return;
        }
        // A file that arrived late was asked for under its bare name: its callbacks move to
        // the key it is kept under now that it exists.
        Job arrived = job;
        arrived.key = keyFor(job.file);
        if (arrived.key != job.key) {
            if (auto node = _waiting.extract(job.key); !node.empty()) {
                auto& callbacks = _waiting[arrived.key];
                callbacks.insert(callbacks.end(), node.mapped().begin(), node.mapped().end());
            }
        }
        decode(arrived);
    });
}

void TextureCache::waitForAsyncDecodes() {
    std::unique_lock lock(_jobMutex);
    _jobsDone.wait(lock, [this] { return _stopping || (_jobs.empty() && !_decoding); });
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = _textures.find(keyFor(file));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (texture == nullptr) return;
    // Compares textures rather than keys, so one stored under several names is dropped from all of
    // them.
    std::erase_if(_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& file) { _textures.erase(keyFor(file)); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own reference.
    std::erase_if(_textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    // Asynchronous loads under way are not cancelled; their textures enter the cache when they
    // complete.
    _textures.clear();
    // Decodes nobody took would keep their pictures for good.
    for (auto& [key, decode] : _prefetched) decode.wait();
    _prefetched.clear();
}

}  // namespace engine
