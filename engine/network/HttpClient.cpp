#include "engine/network/HttpClient.h"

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
};

struct HttpClient::Registry {
    std::mutex mutex;
    std::unordered_map<RequestId, std::shared_ptr<Job>> pending;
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

        if (!*job->cancelled) {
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
