// Sending and listening by the names of game/base/EventNames.h, with the data the name's type
// says: a sender cannot attach the wrong kind of datum, and a listener gets it typed.
//
//   events::send(events::kLoadingProgress, 0.5f);
//   events::listen(events::kLoadingProgress, node, [](float fraction) { ... });
//   events::listen(events::kFinalClean, node, [] { ... });
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "game/base/EventNames.h"
#include "game/base/RapidEvent.h"
#include "game/base/RapidEventManager.h"

namespace events {

// How each kind of payload is laid out in an event's data, in the order the listeners read it.
// An event that lacks its datum (sent from outside the game, by a tool or the Java side) reads as
// the type's empty value, so that a listener that must always act (resume the engine after a
// video) still does; only a touch tip without its key is not shown (read() gives nothing).
template <typename Payload>
struct PayloadLayout;

template <>
struct PayloadLayout<NoData> {
    static void write(RapidEvent&, NoData) {}
    static std::optional<NoData> read(const RapidEvent&) { return NoData{}; }
};

template <>
struct PayloadLayout<float> {
    static void write(RapidEvent& event, float value) { event.addData(value); }
    static std::optional<float> read(const RapidEvent& event) {
        if (event.data.empty()) return float{};
        return event.data.front().floatValue;
    }
};

template <>
struct PayloadLayout<std::int32_t> {
    static void write(RapidEvent& event, std::int32_t value) { event.addData(value); }
    static std::optional<std::int32_t> read(const RapidEvent& event) {
        if (event.data.empty()) return std::int32_t{};
        return event.data.front().intValue;
    }
};

template <>
struct PayloadLayout<std::string> {
    static void write(RapidEvent& event, std::string value) { event.addData(std::move(value)); }
    static std::optional<std::string> read(const RapidEvent& event) {
        if (event.data.empty()) return std::string{};
        return event.data.front().stringValue;
    }
};

// Points into the sender's memory: valid only while the event is delivered. May be null.
template <typename Pointee>
struct PayloadLayout<Pointee*> {
    static void write(RapidEvent& event, Pointee* value) { event.addData(static_cast<void*>(value)); }
    static std::optional<Pointee*> read(const RapidEvent& event) {
        if (event.data.empty()) return nullptr;
        return static_cast<Pointee*>(event.data.front().pointerValue);
    }
};

template <>
struct PayloadLayout<TouchTip> {
    static void write(RapidEvent& event, TouchTip tip) {
        event.addData(tip.delaySeconds);
        event.addData(std::move(tip.userDataKey));
    }
    static std::optional<TouchTip> read(const RapidEvent& event) {
        if (event.data.size() < 2) return std::nullopt;
        return TouchTip{event.data[0].floatValue, event.data[1].stringValue};
    }
};

template <typename Payload, typename Name>
void send(const Event<Payload, Name>& event) requires std::same_as<Payload, NoData> {
    sendEventByName(std::string(event.name));
}

template <typename Payload, typename Name>
void send(const Event<Payload, Name>& event, std::type_identity_t<Payload> payload) {
    auto* sent = engine::makeAutoreleased<RapidEvent>();
    sent->name = std::string(event.name);
    PayloadLayout<Payload>::write(*sent, std::move(payload));
    RapidEventManager::getInstance()->sendEvent(sent);
}

// A bus callback that hands the typed payload on, or calls a callable that takes nothing.
template <typename Payload, typename Callable>
RapidEventListener::Callback typedCallback(Callable callable) {
    if constexpr (std::invocable<Callable&>) {
        return [callable = std::move(callable)](RapidEvent*) mutable { callable(); };
    } else {
        static_assert(std::invocable<Callable&, const Payload&>,
                      "the listener does not take the event's data");
        return [callable = std::move(callable)](RapidEvent* event) mutable {
            if (event == nullptr) return;
            if (std::optional<Payload> payload = PayloadLayout<Payload>::read(*event)) callable(*payload);
        };
    }
}

// For as long as `node` is in the running scene (it replaces the node's exit callback).
template <typename Payload, typename Name, typename Callable>
RapidEventListener* listen(const Event<Payload, Name>& event, engine::Node* node, Callable callable) {
    return addListenerOnNode(std::string(event.name), node, typedCallback<Payload>(std::move(callable)));
}

// For an owner that is not a node: it removes its listeners itself
// (RapidEventManager::removeAllEventListenersByOwner).
template <typename Payload, typename Name, typename Callable>
RapidEventListener* listenAs(const Event<Payload, Name>& event, const void* owner, Callable callable) {
    RapidEventListener* listener =
        RapidEventListener::create(owner, typedCallback<Payload>(std::move(callable)));
    RapidEventManager::getInstance()->addEventListener(std::string(event.name), listener);
    return listener;
}

}  // namespace events
