/*
 * Builds the map model in two passes over the JSON: the table from item name to main type comes
 * first, because each "minItems" entry looks up its type while it is expanded. Raw fields go to
 * entries and positioned copies to items. The final sort gives groundAt and the map rules their
 * top-down order.
 */
#include "check/MapModel.h"

#include <algorithm>
#include <cstdlib>

#include "check/Content.h"

namespace quarrow_check {

namespace {

// Yields one field more than there are separators: "a||b" gives "a", "" and "b", and an empty text
// gives one empty field.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::string current;
    for (char c : text) {
        if (c == '|') {
            fields.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    fields.push_back(current);
    return fields;
}

}  // namespace

int atoiField(const std::string& text) { return std::atoi(text.c_str()); }

bool isIntegerText(const std::string& text) {
    std::size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (start >= text.size()) return false;
    return std::all_of(text.begin() + static_cast<long>(start), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::string entryLabel(const MapEntry& entry) {
    std::string label = "minItems#" + std::to_string(entry.index);
    if (entry.fields.size() > 2) label += " \"" + entry.fields[2] + "\"";
    return label;
}

const MapItemCopy* MapModel::groundAt(double p) const {
    for (const MapItemCopy& item : items) {
        // The range is half-open: with ground at 0 to 100 and 100 to 200, p = 100 belongs to the
        // second segment.
        if (item.mainType == "mapItem" && item.position <= p && p < item.position + item.length) return &item;
    }
    return nullptr;
}

MapModel readMapModel(const rapidjson::Value& root) {
    MapModel model;
    if (const rapidjson::Value* types = member(root, "mainType"); types && types->IsObject()) {
        for (const auto& type : types->GetObject()) {
            if (!type.value.IsArray()) continue;
            for (const auto& name : type.value.GetArray()) {
                // emplace keeps the first type when a name is listed twice.
                if (name.IsString()) model.mainTypes.emplace(name.GetString(), type.name.GetString());
            }
        }
    }
    const rapidjson::Value* minItems = member(root, "minItems");
    if (!minItems || !minItems->IsArray()) return model;
    int index = 0;
    for (const auto& value : minItems->GetArray()) {
        MapEntry entry;
        entry.index = index++;
        if (value.IsString()) entry.fields = splitFields(value.GetString());
        // Stored before the field count is tested, so entries[i] always matches element i of
        // "minItems"; checkEntries indexes by that.
        model.entries.push_back(entry);
        if (entry.fields.size() != 11) continue;
        MapItemCopy item;
        item.entry = entry.index;
        item.position = atoiField(entry.fields[0]);
        item.length = atoiField(entry.fields[1]);
        item.name = entry.fields[2];
        item.hardness = atoiField(entry.fields[3]);
        item.tipShowPosition = atoiField(entry.fields[4]);
        item.layer = entry.fields[5];
        item.image = entry.fields[6];
        item.param = entry.fields[9];
        auto type = model.mainTypes.find(item.name);
        item.mainType = type == model.mainTypes.end() ? "" : type->second;
        const int count = std::max(1, atoiField(entry.fields[10]));
        for (int j = 0; j < count; ++j) {
            MapItemCopy copy = item;
            // Copies lie end to end: position 100, length 50 and count 3 give 100, 150 and 200,
            // and ground then ends at 250.
            copy.position = item.position + j * item.length;
            model.items.push_back(copy);
        }
        if (item.mainType == "mapItem") {
            model.totalLength = std::max(model.totalLength, item.position + item.length * count);
        }
    }
    std::stable_sort(model.items.begin(), model.items.end(),
                     [](const MapItemCopy& a, const MapItemCopy& b) { return a.position < b.position; });
    return model;
}

}  // namespace quarrow_check
