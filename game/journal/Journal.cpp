/*
 * Keeps the list of found pages and sayings as JSON text in the user data. Nothing is cached:
 * reading decodes the stored text, and recording decodes it, appends and writes the whole list
 * back. The first read of a save without the key builds the list from the map and stores it, so
 * later reads take the short way.
 */
#include "game/journal/Journal.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/UserData.h"
#include "game/world/MapControlor.h"

namespace journal {
namespace {

// These names are part of the saved format: changing one makes decode drop the entries already
// stored under it.
constexpr const char* kPageName = "page";
constexpr const char* kSayingName = "saying";

// The user data's strings live in this section (the ByTag forms).
constexpr const char* kSection = "stringByTag";

// Tests for the key itself and not for an empty text, so a journal with no entries still counts as
// stored.
bool isStored() {
    const rapidjson::Value* strings = userData().getObject(kSection);
    return strings != nullptr && strings->HasMember(kUserDataKey);
}

void store(const std::vector<JournalEntry>& found) { userData().setStringByTag(kUserDataKey, encode(found)); }

}  // namespace

std::vector<JournalEntry> passedGifts(MapControlor& map, float position) {
    std::vector<JournalEntry> passed;
    for (int i = 0; i < map.getItemCount(); ++i) {
        const MapItem& item = map.getItem(i);
        // An item exactly at the position is not yet passed: one at 500 is left out for 500.0 and
        // taken for 500.5. The loop skips and does not stop, so it doesn't rely on the items being
        // sorted.
        if (static_cast<float>(item.position) >= position) continue;
        const std::string type = map.getMainType(item.name);
        if (type == "file") {
            passed.push_back({JournalEntry::Kind::Page, item.param});
        } else if (type == "buff" && item.name.find("wisdom") != std::string::npos) {
            passed.push_back({JournalEntry::Kind::Saying, item.name});
        }
    }
    return passed;
}

std::vector<JournalEntry> entries() {
    if (isStored()) return decode(userData().getStringByTag(kUserDataKey, ""));
    // A save from before the journal: what its dig position has passed was found then.
    MapControlor* map = MapControlor::getInstance();
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : passedGifts(*map, map->getDigPosition())) {
        // The same gift can occur more than once on the map; its first occurrence decides its
        // place.
        if (std::find(found.begin(), found.end(), entry) == found.end()) found.push_back(entry);
    }
    // Stored even when nothing was found, as "[]", so the map is not searched again on the next
    // call.
    store(found);
    return found;
}

void record(const JournalEntry& entry) {
    // Going through entries() fills in an old save first; storing the new entry alone would create
    // the key and lose the earlier finds.
    std::vector<JournalEntry> found = entries();
    if (std::find(found.begin(), found.end(), entry) != found.end()) return;
    found.push_back(entry);
    store(found);
}

// A page "a" followed by a saying "b" gives [["page","a"],["saying","b"]].
std::string encode(const std::vector<JournalEntry>& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const JournalEntry& entry : entries) {
        writer.StartArray();
        writer.String(entry.kind == JournalEntry::Kind::Page ? kPageName : kSayingName);
        writer.String(entry.key.c_str(), static_cast<rapidjson::SizeType>(entry.key.size()));
        writer.EndArray();
    }
    writer.EndArray();
    return buffer.GetString();
}

std::vector<JournalEntry> decode(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    std::vector<JournalEntry> entries;
    if (document.HasParseError() || !document.IsArray()) {
        engine::logWarning("the journal \"%s\" is not a list of entries; it starts empty", text.c_str());
        return entries;
    }
    for (const rapidjson::Value& pair : document.GetArray()) {
        // The order of the tests matters: size and elements may be asked for only once the value
        // is known to be an array of two.
        const bool wellFormed =
            pair.IsArray() && pair.Size() == 2 && pair[0].IsString() && pair[1].IsString();
        // A malformed pair gets an empty kind, which matches neither name, so it takes the same
        // way out as an unknown kind. The other entries are kept.
        const std::string kind = wellFormed ? pair[0].GetString() : "";
        if (kind != kPageName && kind != kSayingName) {
            engine::logWarning("the journal has an entry it cannot read; it is left out");
            continue;
        }
        entries.push_back({kind == kPageName ? JournalEntry::Kind::Page : JournalEntry::Kind::Saying,
                           std::string(pair[1].GetString(), pair[1].GetStringLength())});
    }
    return entries;
}

}  // namespace journal
