#include "engine/network/EventListenerAssetsManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/network/AssetsManager.h"

namespace engine {
namespace {

EventListenerCustom::Callback unwrapping(EventListenerAssetsManager::Callback callback) {
    if (!callback) return {};  // the dispatcher refuses a listener without a callback
    return [callback = std::move(callback)](EventCustom* event) {
        // Someone else may send a plain custom event under the same name; it is not ours.
        if (auto* own = dynamic_cast<EventAssetsManager*>(event)) callback(own);
    };
}

}  // namespace

EventListenerAssetsManager* EventListenerAssetsManager::create(AssetsManager* manager, Callback callback) {
    if (!manager) {
        logWarning("EventListenerAssetsManager: no asset manager to listen to");
        return nullptr;
    }
    auto* listener = new EventListenerAssetsManager(manager->getEventName(), std::move(callback));
    listener->autorelease();
    return listener;
}

EventListenerAssetsManager::EventListenerAssetsManager(const std::string& eventName, Callback callback)
    : EventListenerCustom(eventName, unwrapping(std::move(callback))) {}

}  // namespace engine
