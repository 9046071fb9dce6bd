/*
 * Builds autoreleased events and appends their data. The `create` overloads name the event through
 * one shared helper and then use the `addData` overload for the value's type, so a datum is filled
 * the same way at creation and later. One call adds one datum; a sender with several calls
 * `addData` again, in the order its listeners read them.
 */
#include "game/base/RapidEvent.h"

#include <utility>

RapidEvent* RapidEvent::createNamed(const std::string& eventName) {
    auto* event = engine::makeAutoreleased<RapidEvent>();
    event->name = eventName;
    return event;
}

RapidEvent* RapidEvent::create(const std::string& eventName, std::int32_t value) {
    RapidEvent* event = createNamed(eventName);
    event->addData(value);
    return event;
}

RapidEvent* RapidEvent::create(const std::string& eventName, float value) {
    RapidEvent* event = createNamed(eventName);
    event->addData(value);
    return event;
}

RapidEvent* RapidEvent::create(const std::string& eventName, void* value) {
    RapidEvent* event = createNamed(eventName);
    event->addData(value);
    return event;
}

RapidEvent* RapidEvent::create(const std::string& eventName, std::string value) {
    RapidEvent* event = createNamed(eventName);
    event->addData(std::move(value));
    return event;
}

RapidEvent* RapidEvent::create(const std::string& eventName, const char* value) {
    // A std::string must not be built from a null pointer, so null becomes an empty text datum.
    return create(eventName, std::string(value != nullptr ? value : ""));
}

void RapidEvent::addData(std::int32_t value) {
    RapidEventData datum;
    datum.intValue = value;
    data.push_back(std::move(datum));
}

void RapidEvent::addData(float value) {
    RapidEventData datum;
    // Only this field is set: for 0.5f the datum holds 0.5 here while `intValue` stays 0 and the
    // text stays empty.
    datum.floatValue = value;
    data.push_back(std::move(datum));
}

void RapidEvent::addData(void* value) {
    RapidEventData datum;
    datum.pointerValue = value;
    data.push_back(std::move(datum));
}

void RapidEvent::addData(std::string value) { data.emplace_back(std::move(value)); }

void RapidEvent::addData(const char* value) { addData(std::string(value != nullptr ? value : "")); }
