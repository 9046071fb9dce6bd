// A named event of the game's in-process bus and the typed data it carries.
// Events are autoreleased: they live until the end of the frame unless somebody retains them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

// One datum. The sender fills the field that matches its type; the data are not type-tagged, so
// a listener reads the field it knows the sender used.
struct RapidEventData {
    RapidEventData() = default;
    explicit RapidEventData(std::string value) : stringValue(std::move(value)) {}

    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    // Points into the sender's memory (often a local) and is valid only during delivery.
    void* pointerValue = nullptr;
    std::string stringValue;
};

class RapidEvent : public engine::Ref {
public:
    // A new autoreleased event named `eventName` with one datum of the given type.
    static RapidEvent* create(const std::string& eventName, std::int32_t value);
    static RapidEvent* create(const std::string& eventName, float value);
    static RapidEvent* create(const std::string& eventName, void* value);
    static RapidEvent* create(const std::string& eventName, std::string value);
    // Keeps a literal from choosing the pointer form.
    static RapidEvent* create(const std::string& eventName, const char* value);

    RapidEvent() = default;

    void addData(std::int32_t value);
    void addData(float value);
    void addData(void* value);
    void addData(std::string value);
    void addData(const char* value);

    // In the order added.
    std::vector<RapidEventData> data;
    // Listeners are found by exact, case-sensitive comparison.
    std::string name;

private:
    static RapidEvent* createNamed(const std::string& eventName);
};
