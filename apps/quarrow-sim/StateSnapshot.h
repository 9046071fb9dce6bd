// The game's state as one JSON object for the "state" line: the map, the tools and buffs, the
// bomb, the competitor, the open dialogs and the user data with its masked values decoded.
#pragma once

#include <rapidjson/document.h>

namespace sim {

class JsonLine;

// Reads the game's controllers; call it only once the game scene runs.
void addGameState(JsonLine& line);

// The user data by section, integers and booleans as the game reads them (not as stored).
rapidjson::Value decodedUserData(rapidjson::Document::AllocatorType& allocator);

}  // namespace sim
