// GET requests on worker threads, answered on the main thread: the engine's HTTP client.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/network/HttpRequest.h"

namespace engine {

// Transfers run on a few worker threads. Each handler runs exactly once, on the main thread at
// the start of a frame (through the director's scheduler), unless its request was cancelled
// first. The response is valid only during the call. send and cancel belong to the main thread.
//
// Director::reset cancels every request (a reset ends the run the handlers belong to); otherwise
// whoever sent a request and goes away cancels it. At process exit the client aborts what is
// under way and joins its threads; handlers that have not run by then never run.
class HttpClient {
public:
    using Handler = std::function<void(const HttpResponse& response)>;
    using RequestId = std::uint64_t;

    static HttpClient* getInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request and returns an id for cancel (never 0). A request without a URL or
    // handler is refused with a log line and 0.
    RequestId send(HttpRequest request, Handler handler);
    // The handler will not run; a transfer under way is aborted soon. Unknown ids are ignored.
    void cancel(RequestId id);
    void cancelAll();
    // Requests whose handler has neither run nor been cancelled.
    std::size_t getPendingRequestCount() const;

    // For hosts that replay a run exactly (the simulator): every request sent from now on takes
    // `frames` frames, whatever the network does. Its handler runs at the start of the
    // `frames`-th frame after the send (1: the next frame, the soonest any answer arrives), and
    // that frame waits for the transfer if it is still under way, as long as the request's own
    // time-outs allow. Answers thus arrive in the order of the requests. Unset (the default),
    // answers arrive when they are ready and no frame ever waits on the network. Builds
    // without threads cannot wait and keep the default.
    void setSimulatedLatency(std::optional<unsigned> frames);

private:
    struct Job;
    struct Registry;

    HttpClient();
    ~HttpClient();

    void workerLoop();
    // On the main thread: the handler runs once, unless the request was cancelled meanwhile.
    static void deliver(const std::shared_ptr<Job>& job, const std::weak_ptr<Registry>& registry,
                        const HttpResponse& response);
    // On the main thread at each frame start of a job with a simulated latency, until its turn.
    static void awaitTurn(const std::shared_ptr<Job>& job, const std::weak_ptr<Registry>& registry);

    static constexpr std::size_t kMaxWorkers = 4;

    // Shared with the functions queued for the main thread, which may outlive the client.
    std::shared_ptr<Registry> _registry;
    std::deque<std::shared_ptr<Job>> _queue;  // guarded by the registry's mutex
    std::condition_variable _wake;
    std::vector<std::thread> _workers;
    std::size_t _idleWorkers = 0;
    bool _stopping = false;
    RequestId _lastId = 0;
    std::optional<unsigned> _simulatedLatency;  // main thread only
    std::uint64_t _resetHook = 0;
};

}  // namespace engine
