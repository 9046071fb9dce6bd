// How the game's own values read in the simulator's log: event data, and the class names of
// dialogs.
#pragma once

#include <rapidjson/document.h>

#include <string>

class RapidEvent;
class Dialog;

namespace sim {

// The event's data in order. A datum's fields are not tagged with a type, so each prints as the
// one field its sender filled: the string, else the float, else the integer (0 when nothing
// was set); a pointer prints as {"pointer":true}, since its address means nothing in a log.
rapidjson::Value eventDataJson(const RapidEvent& event, rapidjson::Document::AllocatorType& allocator);

// "PropDialog", "BombDialog"...: the dialog's most derived class; "" for null.
std::string dialogName(const Dialog* dialog);

}  // namespace sim
