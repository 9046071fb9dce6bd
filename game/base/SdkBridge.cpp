#include "game/base/SdkBridge.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace sdk {
namespace {

// Callbacks may come from platform threads, so the slots are guarded; each handler is held by
// a shared pointer so that one being replaced is not destroyed while it runs.
struct BridgeState {
    std::mutex mutex;
    std::shared_ptr<const CallBack> handler;
    std::shared_ptr<const Backend> backend;
    std::optional<std::thread::id> engineThread;
};

BridgeState& state() {
    static BridgeState bridge;
    return bridge;
}

std::shared_ptr<const CallBack> currentHandler() {
    std::lock_guard lock(state().mutex);
    return state().handler;
}

bool onEngineThread() {
    std::lock_guard lock(state().mutex);
    return state().engineThread == std::this_thread::get_id();
}

void deliver(const std::string& name, const std::string& data) {
    // Looked up at delivery: a callback queued before a replacement reaches the new handler.
    if (const auto handler = currentHandler(); handler && *handler) {
        (*handler)(name, data);
    }
}

}  // namespace

Backend setBackend(Backend backend) {
    std::lock_guard lock(state().mutex);
    Backend previous = state().backend ? *state().backend : Backend{};
    state().backend = backend ? std::make_shared<const Backend>(std::move(backend)) : nullptr;
    return previous;
}

void bindEngineThread() {
    std::lock_guard lock(state().mutex);
    state().engineThread = std::this_thread::get_id();
}

bool hasCallBack() { return currentHandler() != nullptr; }

void resetForTesting() {
    std::shared_ptr<const CallBack> oldHandler;
    std::shared_ptr<const Backend> oldBackend;
    {
        std::lock_guard lock(state().mutex);
        oldHandler.swap(state().handler);
        oldBackend.swap(state().backend);
        state().engineThread.reset();
    }
}

}  // namespace sdk

std::string SDK_Call(const std::string& command, const std::string& argument) {
    std::shared_ptr<const sdk::Backend> backend;
    {
        std::lock_guard lock(sdk::state().mutex);
        backend = sdk::state().backend;
    }
    if (!backend || !*backend) {
        return {};
    }
    return (*backend)(command, argument);
}

void SDK_Set_CallBack(sdk::CallBack handler) {
    std::shared_ptr<const sdk::CallBack> previous;
    {
        std::lock_guard lock(sdk::state().mutex);
        if (!sdk::state().engineThread) {
            sdk::state().engineThread = std::this_thread::get_id();
        }
        previous = std::move(sdk::state().handler);
        sdk::state().handler = handler ? std::make_shared<const sdk::CallBack>(std::move(handler)) : nullptr;
    }
    // `previous` is destroyed here, outside the lock, unless a delivery still holds it.
}

void javaCallBack(const std::string& name, const std::string& data) {
    if (!sdk::hasCallBack()) {
        return;
    }
    if (sdk::onEngineThread()) {
        sdk::deliver(name, data);
        return;
    }
    // The event bus is single-threaded: a callback from a platform thread waits for the next
    // frame of the engine thread.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [name, data] { sdk::deliver(name, data); });
}
