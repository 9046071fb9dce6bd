// The map configuration expanded the way the game expands it: one item per copy of each
// "minItems" entry, with its main type, so that rules and the pacing estimate share one reading.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "check/Report.h"

namespace quarrow_check {

struct MapEntry {
    int index = 0;  // in "minItems", for messages
    std::vector<std::string> fields;
};

struct MapItemCopy {
    int entry = 0;
    std::string name;
    std::string mainType;  // "" when the name is not listed
    int position = 0;
    int length = 0;
    int hardness = 0;
    int tipShowPosition = 0;
    std::string layer;
    std::string image;
    std::string param;
};

struct MapModel {
    std::vector<MapEntry> entries;
    std::vector<MapItemCopy> items;  // sorted by position, stable
    std::map<std::string, std::string> mainTypes;
    int totalLength = 0;

    // The ground segment that contains p; null past the end.
    const MapItemCopy* groundAt(double p) const;
};

// The entry label used in messages: minItems#7 "lv2".
std::string entryLabel(const MapEntry& entry);

// Reads what can be read; malformed entries are skipped here and reported by the map rules.
MapModel readMapModel(const rapidjson::Value& root);

// C atoi semantics, as the game reads integer fields.
int atoiField(const std::string& text);
// The field holds an optionally signed decimal integer and nothing else.
bool isIntegerText(const std::string& text);

}  // namespace quarrow_check
