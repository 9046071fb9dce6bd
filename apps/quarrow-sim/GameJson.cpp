/*
 * Turns event data and dialog classes into values and names fit for a log line. Array elements are
 * built with the caller's allocator, so they must go into a document that uses the same one.
 */
#include "apps/quarrow-sim/GameJson.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "apps/quarrow-sim/JsonLines.h"
#include "game/base/RapidEvent.h"
#include "game/ui/Dialog.h"

namespace sim {

rapidjson::Value eventDataJson(const RapidEvent& event, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value data(rapidjson::kArrayType);
    for (const RapidEventData& datum : event.data) {
        // The first filled field wins. A float of 0 falls through to the integer, so it prints as
        // 0 if that is unset too.
        if (!datum.stringValue.empty()) {
            data.PushBack(jsonString(datum.stringValue, allocator), allocator);
        } else if (datum.pointerValue != nullptr) {
            rapidjson::Value pointer(rapidjson::kObjectType);
            pointer.AddMember("pointer", true, allocator);
            data.PushBack(pointer, allocator);
        } else if (datum.floatValue != 0.0f) {
            data.PushBack(jsonNumber(datum.floatValue), allocator);
        } else {
            data.PushBack(rapidjson::Value(datum.intValue), allocator);
        }
    }
    return data;
}

std::string dialogName(const Dialog* dialog) {
    if (dialog == nullptr) return {};
    // The null check has to come first: typeid of a dereferenced null pointer to a polymorphic
    // class throws.
    const char* mangled = typeid(*dialog).name();
    int status = 0;
    // The demangled text is allocated with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    // If demangling fails, the raw type name is returned instead.
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace sim
