/*
 * Turns one compact text entry into a template item with a copy count, and lays that item out as a
 * run of copies. Parsing cuts and splits the text, pads missing fields and converts them by index;
 * expanding works from the parsed result alone.
 */
#include "game/world/MapItem.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace {

constexpr std::size_t kMaxEntryLength = 1023;
constexpr std::size_t kFieldCount = 11;

// Empty fields are kept, since meaning depends on position: "a||b" gives "a", "", "b", and an
// empty text gives one empty field.
std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = text.find('|', start);
        fields.emplace_back(
            text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return fields;
}

int readInt(const std::string& field) { return std::atoi(field.c_str()); }

}  // namespace

std::vector<MapItem> MapItemEntry::expand() const {
    const int copies = count > 1 ? count : 1;
    // Each copy starts where the one before ends: position 10, length 3 and count 3 give items at
    // 10, 13 and 16.
    std::vector<MapItem> items(static_cast<std::size_t>(copies), item);
    for (int j = 0; j < copies; ++j)
        items[static_cast<std::size_t>(j)].position = item.position + j * item.length;
    return items;
}

MapItemEntry parseMapItemEntry(const std::string& entry) {
    std::string_view text(entry);
    if (text.size() > kMaxEntryLength) {
        engine::logWarning("map item entry longer than %zu characters, cut: %.40s...", kMaxEntryLength,
                           entry.c_str());
        text = text.substr(0, kMaxEntryLength);
    }
    std::vector<std::string> fields = splitFields(text);
    if (fields.size() < kFieldCount) {
        engine::logWarning("map item entry has %zu of %zu fields: %s", fields.size(), kFieldCount,
                           entry.c_str());
        // Makes the fixed indices below valid. An empty text reads as 0, so a missing count
        // becomes 0, which expand() treats as one copy.
        fields.resize(kFieldCount);
    }
    MapItemEntry result;
    MapItem& item = result.item;
    item.position = readInt(fields[0]);
    item.length = readInt(fields[1]);
    item.name = fields[2];
    item.hardness = readInt(fields[3]);
    item.tipShowPosition = readInt(fields[4]);
    item.layer = fields[5];
    item.image = fields[6];
    item.param = fields[9];
    result.count = readInt(fields[10]);
    return result;
}
