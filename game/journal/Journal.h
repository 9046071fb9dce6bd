// What the player has found to read again: the diary pages and sayings, in the order found. Kept
// in the user data as one text (a JSON array of [kind, key] pairs) under a key of its own; a save
// from before the journal has no such key, and its journal is filled in once from the gifts the
// saved dig position has passed.
#pragma once

#include <string>
#include <vector>

class MapControlor;

struct JournalEntry {
    enum class Kind { Page, Saying };
    Kind kind = Kind::Page;
    // A page's text key (or, on old maps, its own words); a saying's buff id, its text key.
    std::string key;
    bool operator==(const JournalEntry&) const = default;
};

namespace journal {

inline constexpr const char* kUserDataKey = "journal";

// The entries found, oldest first; fills in an old save's journal on first use.
std::vector<JournalEntry> entries();
// Adds what was just found unless it is there already.
void record(const JournalEntry& entry);

// The pages and sayings of the map above `position`, in map order.
std::vector<JournalEntry> passedGifts(MapControlor& map, float position);
// The stored form and back; text that is not a journal reads as an empty one (logged).
std::string encode(const std::vector<JournalEntry>& entries);
std::vector<JournalEntry> decode(const std::string& text);

}  // namespace journal
