#include "engine/network/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/base/BackgroundWork.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/network/HttpTransfer.h"

namespace engine {

struct HttpClient::Job {
    RequestId id = 0;
    HttpRequest request;
    // Touched on the main thread only: whatever it captures is released there.
    Handler handler;
    // Shared with a transfer that outlives the job in the browser.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);

    // With a simulated latency the answer is kept for the handler's turn. Set before the job is
    // queued and read-only after.
    bool waitsForItsFrame = false;
    // Frame starts still to pass before that turn (main thread only).
    unsigned framesToWait = 0;
    // Guarded by the registry's mutex.
    bool finished = false;
    HttpResponse response;
};

struct HttpClient::Registry {
    std::mutex mutex;
    std::unordered_map<RequestId, std::shared_ptr<Job>> pending;
    // Signalled when a worker finishes a transfer whose answer waits for its frame.
    std::condition_variable finished;
};

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() : _registry(std::make_shared<Registry>()) {
    http_transfer::initialise();
    _resetHook = Director::getInstance()->addResetHook([this] { cancelAll(); });
}

HttpClient::~HttpClient() {
    Director::getInstance()->removeResetHook(_resetHook);
    {
        std::lock_guard lock(_registry->mutex);
        _stopping = true;
        for (auto& [id, job] : _registry->pending) *job->cancelled = true;
        _queue.clear();
    }
    _wake.notify_all();
    for (auto& worker : _workers) worker.join();
    std::lock_guard lock(_registry->mutex);
    _registry->pending.clear();
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Handler handler) {
    if (request.url.empty() || !handler) {
        logWarning("HttpClient: request '%s' refused: it needs a URL and a handler", request.tag.c_str());
        return 0;
    }
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->handler = std::move(handler);
    job->waitsForItsFrame = _simulatedLatency.has_value();
    job->framesToWait = _simulatedLatency.value_or(0);
    {
        std::lock_guard lock(_registry->mutex);
        job->id = ++_lastId;
        _registry->pending[job->id] = job;
        if constexpr (!platformHasThreads()) {
            std::weak_ptr<Registry> registry = _registry;
            http_transfer::start(job->request, job->cancelled, [job, registry](HttpResponse response) {
                deliver(job, registry, response);
            });
            return job->id;
        }
        _queue.push_back(job);
        if (job->waitsForItsFrame) {
            std::weak_ptr<Registry> registry = _registry;
            Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [job, registry] { awaitTurn(job, registry); });
        }
        // Idle workers may not have woken for the jobs queued before this one yet.
        if (_queue.size() > _idleWorkers && _workers.size() < kMaxWorkers) {
            _workers.emplace_back([this] { workerLoop(); });
        }
    }
    _wake.notify_one();
    return job->id;
}

void HttpClient::cancel(RequestId id) {
    Handler dropped;
    {
        std::lock_guard lock(_registry->mutex);
        const auto found = _registry->pending.find(id);
        if (found == _registry->pending.end()) return;
        *found->second->cancelled = true;
        dropped = std::move(found->second->handler);
        _registry->pending.erase(found);
    }
    // `dropped` goes here, outside the lock: its captures may send or cancel requests.
}

void HttpClient::cancelAll() {
    std::vector<Handler> dropped;
    {
        std::lock_guard lock(_registry->mutex);
        for (auto& [id, job] : _registry->pending) {
            *job->cancelled = true;
            dropped.push_back(std::move(job->handler));
        }
        _registry->pending.clear();
    }
    // `dropped` goes here, outside the lock, as in cancel().
}

void HttpClient::setSimulatedLatency(std::optional<unsigned> frames) {
    if (frames && !platformHasThreads()) {
        logWarning("HttpClient: a simulated latency needs threads to wait on; answers arrive when ready");
        return;
    }
    // A handler never runs inside send(): the next frame is the soonest.
    if (frames) frames = std::max(*frames, 1u);
    _simulatedLatency = frames;
}

std::size_t HttpClient::getPendingRequestCount() const {
    std::lock_guard lock(_registry->mutex);
    return _registry->pending.size();
}

void HttpClient::deliver(const std::shared_ptr<Job>& job, const std::weak_ptr<Registry>& registry,
                         const HttpResponse& response) {
    if (*job->cancelled) return;
    if (const auto shared = registry.lock()) {
        std::lock_guard pendingLock(shared->mutex);
        shared->pending.erase(job->id);
    }
    const Handler handler = std::move(job->handler);
    handler(response);
}

void HttpClient::awaitTurn(const std::shared_ptr<Job>& job, const std::weak_ptr<Registry>& registry) {
    if (*job->cancelled) return;
    if (--job->framesToWait > 0) {
        // Queued again from inside the frame start's run: it comes up at the next frame start,
        // still behind the requests sent before it.
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [job, registry] { awaitTurn(job, registry); });
        return;
    }
    HttpResponse response;
    {
        const auto shared = registry.lock();
        if (!shared) return;
        std::unique_lock lock(shared->mutex);
        shared->finished.wait(lock, [&job] { return job->finished || *job->cancelled; });
        if (*job->cancelled) return;
        response = std::move(job->response);
    }
    deliver(job, registry, response);
}

void HttpClient::workerLoop() {
    std::unique_lock lock(_registry->mutex);
    for (;;) {
        ++_idleWorkers;
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        --_idleWorkers;
        if (_stopping) return;
        std::shared_ptr<Job> job = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();

        if (job->waitsForItsFrame) {
            // The answer waits for its frame; a cancelled job is marked finished as well, so that
            // nothing waits on it.
            HttpResponse response;
            if (!*job->cancelled) response = http_transfer::perform(job->request, *job->cancelled);
            lock.lock();
            job->response = std::move(response);
            job->finished = true;
            _registry->finished.notify_all();
            lock.unlock();
        } else if (!*job->cancelled) {
            HttpResponse response = http_transfer::perform(job->request, *job->cancelled);
            if (!*job->cancelled) {
                std::weak_ptr<Registry> registry = _registry;
                Director::getInstance()->getScheduler()->performFunctionInMainThread(
                    [job, registry, response = std::move(response)] { deliver(job, registry, response); });
            }
        }
        job.reset();
        lock.lock();
    }
}

}  // namespace engine
