// One entry of the map's item table (ground segment, rock, gift, trigger, decoration...), and the
// reading of the compact "minItems" strings of the map configuration into items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Positions and lengths are whole metres downward from the surface; an item covers
// [position, position + length).
struct MapItem {
    static constexpr std::uint8_t kReached = 1;  // the hole bottom has passed the item's top
    static constexpr std::uint8_t kBombed = 2;   // a bomb went through it: rocks gone, water dry

    std::string name;
    int hardness = 0;
    int length = 0;
    int position = 0;
    int tipShowPosition = 0;
    std::string image;
    std::string layer;
    std::string param;
    std::uint8_t flags = 0;
    // Neighbours of the same main type, −1 if none.
    int prevIndex = -1;
    int nextIndex = -1;

    bool isReached() const { return (flags & kReached) != 0; }
    bool isBombed() const { return (flags & kBombed) != 0; }
    int bottom() const { return position + length; }
    bool contains(float p) const {
        return static_cast<float>(position) <= p && p < static_cast<float>(bottom());
    }
};

// One "minItems" entry: eleven fields separated by "|" (position, length, name, hardness,
// tip-show position, layer, image, two unread fields, param, count of copies).
struct MapItemEntry {
    MapItem item;
    int count = 1;

    // The copies the entry stands for: `count` items spaced by `length` (at least one).
    std::vector<MapItem> expand() const;
    // Where the last copy ends.
    int end() const { return item.position + item.length * count; }
};

// Integers read like C atoi. An entry longer than 1023 characters, or with fewer than eleven
// fields, is logged; the missing fields read as empty.
MapItemEntry parseMapItemEntry(const std::string& entry);
