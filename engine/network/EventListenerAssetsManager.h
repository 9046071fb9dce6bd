// Hears the events of one asset manager.
#pragma once

#include <functional>

#include "engine/event/EventListenerCustom.h"
#include "engine/network/EventAssetsManager.h"

namespace engine {

class AssetsManager;

class EventListenerAssetsManager : public EventListenerCustom {
public:
    using Callback = std::function<void(EventAssetsManager* event)>;

    // Autoreleased; register it with the event dispatcher (for example at a fixed priority). It
    // does not keep the manager alive.
    static EventListenerAssetsManager* create(AssetsManager* manager, Callback callback);

private:
    EventListenerAssetsManager(const std::string& eventName, Callback callback);
};

}  // namespace engine
