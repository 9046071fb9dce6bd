/*
 * Checks the map configuration and reports each broken rule without stopping at the first.
 * checkMap runs the shape checks on the raw JSON, then builds one MapModel that the entry, ground,
 * trigger and gift rules share. The set of layer names is filled by checkLayers and read by
 * checkEntries, so that order matters. Rules about single fields read the raw entries, while rules
 * about depth and uniqueness read the expanded copies, which are sorted by position.
 */
#include <algorithm>
#include <set>
#include <sstream>

#include "check/ColorText.h"
#include "check/MapModel.h"
#include "check/Rules.h"
#include "game/base/EventNames.h"

namespace quarrow_check {

namespace {

// The earth dialog's stages, each opened by its own trigger.
constexpr int kEarthStages = 7;

// These must exist even if no entry of "minItems" uses them; checkEntries separately tests the
// layers that entries do use.
const std::vector<std::string>& requiredLayers() {
    static const std::vector<std::string> layers{"background", "cover", "hole", "effect", "role", "rock"};
    return layers;
}

// Built once on first use: three fixed events plus one per earth stage, ten names in all. They
// come from the game's own event constants, so a name changed there is followed here.
const std::vector<std::string>& requiredTriggers() {
    static const std::vector<std::string> triggers = [] {
        std::vector<std::string> names{events::kShowProfileTip.name, events::kShowEarthButton.name,
                                       events::kShowBomb.name};
        for (int stage = 1; stage <= kEarthStages; ++stage) names.push_back(events::showEarth(stage).name);
        return names;
    }();
    return triggers;
}

// A missing member and one of the wrong type get the same message. The range tests further down
// run only on numbers, so a missing value is not reported a second time by them.
void checkMembers(const rapidjson::Value& root, Report& report) {
    for (const char* key :
         {"metterPixelLength", "digLine", "npcIntervalMin", "npcIntervalMax", "npcStartPosition",
          "npcFirstAppearPosition", "npcDistanceMax", "nextTipShowPosition"}) {
        const rapidjson::Value* value = member(root, key);
        if (!value || !value->IsNumber()) report.error(kMap, key, "must be a number");
    }
    for (const char* key : {"layers", "mainType", "mapItemConfig"}) {
        const rapidjson::Value* value = member(root, key);
        if (!value || !value->IsObject()) report.error(kMap, key, "must be an object");
    }
    const rapidjson::Value* items = member(root, "minItems");
    if (!items || !items->IsArray()) report.error(kMap, "minItems", "must be an array of strings");
    const rapidjson::Value* ai = member(root, "npcFirstAppearAI");
    if (!ai || !ai->IsString()) report.error(kMap, "npcFirstAppearAI", "must be a string");
    if (const rapidjson::Value* v = member(root, "metterPixelLength");
        v && v->IsNumber() && v->GetDouble() <= 0) {
        report.error(kMap, "metterPixelLength", "must be greater than 0");
    }
    // Both bounds are excluded: 0.5 passes, while 0 and 1 are reported.
    if (const rapidjson::Value* v = member(root, "digLine");
        v && v->IsNumber() && (v->GetDouble() <= 0 || v->GetDouble() >= 1)) {
        report.error(kMap, "digLine", "is a fraction of the window height: between 0 and 1");
    }
}

// Fills the caller's set as it checks. If "layers" is not an object the set stays empty, and
// checkEntries then reports the layer of each entry that has 11 fields.
void checkLayers(const rapidjson::Value& root, std::set<std::string>& layers, Report& report) {
    const rapidjson::Value* value = member(root, "layers");
    if (!value || !value->IsObject()) return;
    for (const auto& layer : value->GetObject()) {
        // Recorded before the z-order is tested, so a layer with a bad z-order does not also make
        // its entries look as if they named an unknown layer.
        layers.insert(layer.name.GetString());
        if (!layer.value.IsInt())
            report.error(kMap, std::string("layers \"") + layer.name.GetString() + "\"",
                         "z-order must be an integer");
    }
    for (const std::string& name : requiredLayers()) {
        if (!layers.count(name))
            report.error(kMap, "layers", "lacks the layer \"" + name + "\" that the game uses by name");
    }
}

void checkMainTypes(const rapidjson::Value& root, Report& report) {
    const rapidjson::Value* types = member(root, "mainType");
    if (!types || !types->IsObject()) return;
    // Maps each item name to the first type that listed it, the same first-wins choice that
    // readMapModel makes.
    std::map<std::string, std::string> owner;
    for (const auto& type : types->GetObject()) {
        const std::string typeName = type.name.GetString();
        if (!type.value.IsArray()) {
            report.error(kMap, "mainType \"" + typeName + "\"", "must be an array of item names");
            continue;
        }
        for (const auto& name : type.value.GetArray()) {
            if (!name.IsString()) {
                report.error(kMap, "mainType \"" + typeName + "\"", "holds a value that is not a name");
                continue;
            }
            // A repeat under the same type is accepted. Only a name under two different types is
            // an error, since its main type would then depend on which list is read first.
            auto [it, fresh] = owner.emplace(name.GetString(), typeName);
            if (!fresh && it->second != typeName) {
                report.error(
                    kMap, "mainType \"" + typeName + "\"",
                    std::string("\"") + name.GetString() + "\" is also listed under \"" + it->second + "\"");
            }
        }
    }
}

// Works on the raw entries and not on the expanded copies, so an entry with count 5 is judged once
// and reported once.
void checkEntries(const rapidjson::Value& root, const MapModel& model, const std::set<std::string>& layers,
                  Report& report) {
    const rapidjson::Value* items = member(root, "minItems");
    if (!items || !items->IsArray()) return;
    for (const MapEntry& entry : model.entries) {
        // The index is valid because readMapModel pushes one entry per array element, in order,
        // even for elements that are not strings.
        const rapidjson::Value& value = (*items)[static_cast<rapidjson::SizeType>(entry.index)];
        const std::string label = entryLabel(entry);
        if (!value.IsString()) {
            report.error(kMap, label, "must be a string");
            continue;
        }
        // The length is in bytes, not characters: 400 characters of three UTF-8 bytes each make
        // 1200 and are reported. The check does not end the entry, so its fields are still
        // examined.
        if (value.GetStringLength() > 1023) {
            report.error(
                kMap, label,
                "is " + std::to_string(value.GetStringLength()) + " bytes long; the game reads at most 1023");
        }
        // Ten separators make 11 fields. The accesses below go up to field 10, so an entry with
        // another count must leave here.
        if (entry.fields.size() != 11) {
            report.error(kMap, label,
                         "has " + std::to_string(entry.fields.size()) +
                             " fields separated by \"|\"; an item has exactly 11");
            continue;
        }
        static const std::pair<int, const char*> integerFields[] = {
            {0, "position"}, {1, "length"}, {3, "hardness"}, {4, "tipShowPosition"}, {10, "count"}};
        // The text itself is tested because atoi would turn "12x" into 12 and "abc" into 0 without
        // a sign of trouble.
        for (const auto& [field, what] : integerFields) {
            if (!isIntegerText(entry.fields[static_cast<std::size_t>(field)])) {
                report.error(kMap, label,
                             std::string("field ") + std::to_string(field) + " (" + what +
                                 ") must be an integer, not \"" +
                                 entry.fields[static_cast<std::size_t>(field)] + "\"");
            }
        }
        const std::string& name = entry.fields[2];
        if (name.empty()) report.error(kMap, label, "has no item name (field 2)");
        // Looked up even for an empty name, because the iterator also decides below whether the
        // rules by main type apply.
        auto type = model.mainTypes.find(name);
        if (!name.empty() && type == model.mainTypes.end()) {
            report.error(kMap, label, "item name \"" + name + "\" has no main type in \"mainType\"");
        }
        // Reads the raw field, as readMapModel has already raised a count below 1 to 1 in the
        // copies. Text that is not a number counts as 0 and is reported here as well.
        if (atoiField(entry.fields[10]) < 1) report.error(kMap, label, "count (field 10) must be at least 1");
        if (atoiField(entry.fields[0]) < 0)
            report.error(kMap, label, "position (field 0) must not be negative");
        const std::string& layer = entry.fields[5];
        if (!layers.count(layer)) report.error(kMap, label, "layer \"" + layer + "\" is not in \"layers\"");
        // An unlisted name has had its error above, and the rules below need a main type. Those
        // keyed by name, for "rock" and "npc", are skipped with them.
        if (type == model.mainTypes.end()) continue;
        const std::string& mainType = type->second;
        const int hardness = atoiField(entry.fields[3]);
        const int length = atoiField(entry.fields[1]);
        if (mainType == "mapItem") {
            if (layer != "background")
                report.error(kMap, label, "ground belongs in the layer \"background\"");
            if (hardness <= 0) report.error(kMap, label, "ground hardness must be greater than 0");
            // Ground must have a real extent, because checkGround chains segments by their ends
            // and groundAt finds no point inside a segment of length 0.
            if (length <= 0) report.error(kMap, label, "ground length must be greater than 0");
        }
        if (mainType == "interSection" && layer != "effect") {
            report.error(kMap, label, "inter-section decorations belong in the layer \"effect\"");
        }
        // Keyed by the item name, not by the main type; checkTriggersAndSingles sees to it that a
        // listed "rock" also has the main type "rock".
        if (name == "rock") {
            if (layer != "rock")
                report.error(kMap, label, "rocks belong in the layer \"rock\", where a bomb looks for them");
            if (hardness <= 0 || length <= 0)
                report.error(kMap, label, "a rock needs a positive hardness and length");
        }
        if (name == "npc" && layer != "effect") {
            report.error(kMap, label, "the competitor's marker is moved in the layer \"effect\"");
        }
        // Field 9 becomes the copy's param, which checkTriggersAndSingles compares with the
        // required event names.
        if (mainType == "trigger" && entry.fields[9].empty()) {
            report.error(kMap, label, "a trigger needs the event name in field 9");
        }
        if (mainType == "file" && entry.fields[9].empty()) {
            report.error(kMap, label, "a diary page needs its text in field 9");
        }
    }
}

// Walks the ground segments from the top and checks that each starts exactly where the ground so
// far ends. This relies on model.items being sorted by position; in file order, correct ground
// could look broken.
void checkGround(const MapModel& model, Report& report) {
    // The depth reached so far. Starting at 0 makes the first segment begin at the surface. After
    // ground from 0 to 300, a segment at 350 leaves a gap from 300, and one at 250 overlaps.
    int expected = 0;
    bool any = false;
    for (const MapItemCopy& item : model.items) {
        if (item.mainType != "mapItem") continue;
        any = true;
        const std::string label = "minItems#" + std::to_string(item.entry) + " \"" + item.name + "\" at " +
                                  std::to_string(item.position);
        if (item.position > expected) {
            report.error(kMap, label, "leaves a gap without ground from " + std::to_string(expected));
        } else if (item.position < expected) {
            report.error(kMap, label,
                         "overlaps the ground above it, which ends at " + std::to_string(expected));
        }
        // The maximum keeps a short segment inside a longer one from pulling the end back: with 0
        // to 500 and 100 to 200, the end stays 500 and a next segment at 500 passes.
        expected = std::max(expected, item.position + item.length);
    }
    if (!any) report.error(kMap, "minItems", "has no ground (main type \"mapItem\") starting at position 0");
    for (const MapItemCopy& item : model.items) {
        // The competitor is exempt from the depth limit, and ground sets that limit itself.
        if (item.mainType == "mapItem" || item.name == "npc") continue;
        // An item exactly at the end counts as below it, as ground ranges exclude their end.
        // Without any ground totalLength is 0 and each item not at a negative position would be
        // reported, so the single error above stands alone.
        if (item.position >= model.totalLength && any) {
            report.error(kMap, "minItems#" + std::to_string(item.entry) + " \"" + item.name + "\"",
                         "lies at " + std::to_string(item.position) + ", below the end of the ground at " +
                             std::to_string(model.totalLength));
        }
    }
}

// Starts from the items placed on the map, so a configuration whose name is never placed is not
// looked at. What is required depends on the main type; only ground and inter-section decorations
// have demands here.
void checkItemConfigs(const rapidjson::Value& root, const MapModel& model, Report& report) {
    const rapidjson::Value* configs = member(root, "mapItemConfig");
    if (!configs || !configs->IsObject()) return;
    std::set<std::string> done;
    for (const MapItemCopy& item : model.items) {
        // insert reports whether the name is new, so ten copies of one ground type give one set of
        // messages.
        if (!done.insert(item.name).second) continue;
        const std::string label = "mapItemConfig \"" + item.name + "\"";
        const rapidjson::Value* config = member(*configs, item.name.c_str());
        if (item.mainType == "mapItem") {
            if (!config || !config->IsObject()) {
                report.error(kMap, label, "is missing: ground needs its pictures and colours");
                // The key checks below dereference config, so a missing one has to end this item.
                continue;
            }
            for (const char* key : {"leftImage", "rightImage", "topImage", "holeImage"}) {
                const rapidjson::Value* value = member(*config, key);
                if (!value || !value->IsString())
                    report.error(kMap, label, std::string("\"") + key + "\" must be a string");
            }
            // "topImage" is left out on purpose of this list: for ground it must be a string but
            // may be empty, while the other three pictures must have a name.
            for (const char* key : {"leftImage", "rightImage", "holeImage"}) {
                if (stringOr(*config, key).empty())
                    report.error(kMap, label, std::string("\"") + key + "\" must name a frame");
            }
            for (const char* key : {"holeColor", "holeDarkColor", "rockColor"}) {
                const rapidjson::Value* value = member(*config, key);
                if (!value || !value->IsString() || !isColorText(value->GetString(), 3)) {
                    report.error(
                        kMap, label,
                        std::string("\"") + key + "\" must be a colour \"r,g,b\" with parts 0 to 255");
                }
            }
        } else if (item.mainType == "interSection") {
            // Unlike ground, a decoration needs a non-empty "topImage". The null test comes first
            // because stringOr takes a reference.
            if (!config || stringOr(*config, "topImage").empty()) {
                report.error(kMap, label, "an inter-section decoration needs \"topImage\"");
            }
        }
    }
}

// Gathers triggers, competitor items and the surface scene in one pass, then judges the totals.
// Copies are counted, so a trigger or competitor entry with count 2 breaks the rule of appearing
// once.
void checkTriggersAndSingles(const MapModel& model, Report& report) {
    std::map<std::string, int> triggers;
    int npcs = 0;
    bool surface = false;
    for (const MapItemCopy& item : model.items) {
        if (item.mainType == "trigger") {
            if (triggers.count(item.param)) {
                report.error(kMap, "minItems#" + std::to_string(item.entry),
                             "trigger \"" + item.param + "\" appears twice");
            }
            // emplace keeps the first position of a repeated trigger. As items are sorted, that is
            // the shallowest one, and the stage order below is judged by it.
            triggers.emplace(item.param, item.position);
        }
        if (item.name == "npc") ++npcs;
        // One copy at exactly 0 is enough; further copies deeper down do no harm.
        if (item.name == "headScene" && item.position == 0) surface = true;
    }
    for (const std::string& name : requiredTriggers()) {
        if (!triggers.count(name)) report.error(kMap, "minItems", "has no trigger \"" + name + "\"");
    }
    // Starts below 0 so that the first stage may lie at position 0.
    int last = -1;
    for (int n = 1; n <= kEarthStages; ++n) {
        auto it = triggers.find(events::showEarth(n).name);
        // A missing stage has been reported above; the next one found is compared with the last
        // stage that was present.
        if (it == triggers.end()) continue;
        // Depths must grow strictly: stages at 100, 200 and 200 report the third.
        if (it->second <= last) {
            report.error(kMap, "minItems",
                         "trigger \"" + it->first + "\" must lie deeper than the earth stage before it");
        }
        // Moves on even after an error, so each stage is compared with its direct predecessor:
        // 100, 50 and 80 report only the second.
        last = it->second;
    }
    if (npcs != 1)
        report.error(kMap, "minItems",
                     "needs exactly one competitor item \"npc\", has " + std::to_string(npcs));
    // Tests the type table, not the placed items. The count test comes first because at() throws
    // for a name that is not listed.
    if (model.mainTypes.count("npc") && model.mainTypes.at("npc") != "npc") {
        report.error(kMap, "mainType", "the item \"npc\" must have the main type \"npc\"");
    }
    if (model.mainTypes.count("rock") && model.mainTypes.at("rock") != "rock") {
        report.error(kMap, "mainType", "the item \"rock\" must have the main type \"rock\"");
    }
    if (!surface) report.error(kMap, "minItems", "has no surface scene \"headScene\" at position 0");
}

// Ties the map to prop.json: an item of main type "prop" must name an entry of type "base", and
// one of main type "buff" an entry of type "buff". Other main types are passed over.
void checkGifts(const Content& content, const MapModel& model, Report& report) {
    const rapidjson::Value* prop = content.root(kProp);
    const rapidjson::Value* props = prop ? member(*prop, "props") : nullptr;
    // Returns without a message; checkProps is where a "props" that is not an object is reported.
    if (!props || !props->IsObject()) return;
    for (const MapItemCopy& item : model.items) {
        if (item.mainType != "prop" && item.mainType != "buff") continue;
        const std::string label = "minItems#" + std::to_string(item.entry) + " \"" + item.name + "\"";
        const rapidjson::Value* entry = member(*props, item.name.c_str());
        const std::string wanted = item.mainType == "prop" ? "base" : "buff";
        if (!entry) {
            report.error(kMap, label,
                         "a gift of main type \"" + item.mainType + "\" must name a prop of prop.json");
        } else if (stringOr(*entry, "type") != wanted) {
            report.error(
                kMap, label,
                "a gift of main type \"" + item.mainType + "\" must name a prop of type \"" + wanted + "\"");
        }
    }
}

// Compares settings with each other and with the competitor personalities in overStepAI.json,
// which the type checks of checkMembers cannot do.
void checkCompetitorSettings(const Content& content, const rapidjson::Value& root, Report& report) {
    // Reads a missing or non-numeric member as 0. A missing "npcDistanceMax" therefore fails the
    // test for a positive value below, in addition to its error from checkMembers.
    auto number = [&](const char* key) {
        const rapidjson::Value* v = member(root, key);
        return v && v->IsNumber() ? v->GetDouble() : 0.0;
    };
    // Equal bounds are accepted and give a fixed interval.
    if (number("npcIntervalMin") > number("npcIntervalMax")) {
        report.error(kMap, "npcIntervalMin", "must not exceed \"npcIntervalMax\"");
    }
    if (number("npcDistanceMax") <= 0) report.error(kMap, "npcDistanceMax", "must be greater than 0");
    const rapidjson::Value* ai = content.root(kOverStepAI);
    const rapidjson::Value* npcs = ai ? member(*ai, "npcs") : nullptr;
    const std::string first = stringOr(root, "npcFirstAppearAI");
    // Skipped when the "npcs" object cannot be read, as each name would otherwise seem unknown.
    if (npcs && npcs->IsObject() && !member(*npcs, first.c_str())) {
        report.error(kMap, "npcFirstAppearAI", "\"" + first + "\" names no personality of overStepAI.json");
    }
}

}  // namespace

// Without a parsed root there is nothing to examine and no message is added here. A root that is
// not an object ends the check after one error, since the steps below look up members in it.
void checkMap(const Content& content, Report& report) {
    const rapidjson::Value* root = content.root(kMap);
    if (!root) return;
    if (!root->IsObject()) {
        report.error(kMap, "", "the root must be an object");
        return;
    }
    checkMembers(*root, report);
    std::set<std::string> layers;
    checkLayers(*root, layers, report);
    checkMainTypes(*root, report);
    const MapModel model = readMapModel(*root);
    checkEntries(*root, model, layers, report);
    checkGround(model, report);
    checkItemConfigs(*root, model, report);
    checkTriggersAndSingles(model, report);
    checkGifts(content, model, report);
    checkCompetitorSettings(content, *root, report);
}

}  // namespace quarrow_check
