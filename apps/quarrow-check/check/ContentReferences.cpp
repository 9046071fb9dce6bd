// The resource names and text keys that follow from the configuration: what the map's items,
// the props and the bombs make the game load.
#include <cctype>
#include <set>
#include <string>

#include "check/Content.h"
#include "check/MapModel.h"
#include "check/References.h"

namespace quarrow_check {

namespace {

// The name up to its last ".", as the game forms "_dry.png" and "_bg.png" variants.
std::string stem(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string withoutExtension4(const std::string& name) {
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : "";
}

// A diary page names its text by a key ("diary_01") or holds the words themselves, as older maps do.
// The game shows a parameter that is no key as it is, so a mistyped key would reach the player
// by name: one word of letters, digits and "_" is taken for a key.
bool looksLikeTextKey(const std::string& param) {
    if (param.empty()) return false;
    for (unsigned char c : param) {
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

void addMapReferences(const rapidjson::Value& root, References& refs) {
    const MapModel model = readMapModel(root);
    const rapidjson::Value* configs = member(root, "mapItemConfig");
    std::set<std::string> seen;
    for (const MapItemCopy& item : model.items) {
        if (!seen.insert(item.name + "|" + item.image + "|" + item.param).second) continue;
        const std::string by =
            std::string(kMap) + ": minItems#" + std::to_string(item.entry) + " \"" + item.name + "\"";
        const rapidjson::Value* config = configs ? member(*configs, item.name.c_str()) : nullptr;
        if (item.name == "npc" || item.mainType == "trigger") continue;
        if (item.name == "rock") {
            refs.pictures.push_back({item.image, by});
            refs.pictures.push_back({withoutExtension4(item.image) + "_bg.png", by});
        } else if (item.name == "headScene") {
            continue;  // the surface scene is an armature of the code
        } else if (item.mainType == "mapItem") {
            if (!config) continue;  // reported by the map rules
            const std::string cfgBy = std::string(kMap) + ": mapItemConfig \"" + item.name + "\"";
            for (const char* key : {"leftImage", "rightImage", "holeImage", "topImage"}) {
                const std::string frame = stringOr(*config, key);
                if (!frame.empty()) refs.frames.push_back({frame, cfgBy});
            }
            if (item.name.find("water") != std::string::npos) {
                for (const char* key : {"leftImage", "rightImage"}) {
                    const std::string frame = stringOr(*config, key);
                    if (!frame.empty())
                        refs.frames.push_back({stem(frame) + "_dry.png", cfgBy + " (dried by a bomb)"});
                }
            }
        } else if (item.mainType == "interSection") {
            if (config)
                refs.pictures.push_back({stringOr(*config, "topImage"),
                                         std::string(kMap) + ": mapItemConfig \"" + item.name + "\""});
        } else if (item.mainType == "file") {
            // Drawn as the gift armature; the page is a text key unless it is the words themselves.
            if (looksLikeTextKey(item.param)) refs.textKeys.push_back({item.param, by + " (its page)"});
        } else if (item.mainType == "buff" || item.mainType == "prop") {
            continue;  // gifts are drawn as the gift armature
        } else {
            refs.pictures.push_back({item.image, by});
        }
    }
}

void addPropReferences(const rapidjson::Value& root, References& refs) {
    const rapidjson::Value* props = member(root, "props");
    if (props && props->IsObject()) {
        for (const auto& prop : props->GetObject()) {
            const std::string id = prop.name.GetString();
            const std::string by = std::string(kProp) + ": props \"" + id + "\"";
            refs.textKeys.push_back({id, by});
            const std::string tipKey = stringOr(prop.value, "tipI18n");
            if (!tipKey.empty()) refs.textKeys.push_back({tipKey, by + " tipI18n"});
            const std::string image = stringOr(prop.value, "image");
            if (!image.empty()) refs.pictures.push_back({image, by + " image"});
            const bool wisdom = id.find("wisdom") != std::string::npos;
            if (!wisdom) refs.pictures.push_back({"icon_buff_" + id + ".png", by + " (its icon)"});
            if (stringOr(prop.value, "type") != "base") continue;
            refs.pictures.push_back({"label_" + id + ".png", by + " (its level badge)"});
            const std::string avatar = stringOr(prop.value, "avatar");
            std::vector<std::string> movements{"dig"};
            if (avatar == "lv1" || avatar == "lv2") movements.push_back("idle");
            for (const char* side : {"left", "right"}) {
                refs.armatures.push_back(
                    {"ani_" + avatar + "_" + side, by + " avatar", movements, {}, {}, 1});
            }
        }
    }
    const rapidjson::Value* bombs = member(root, "bombs");
    if (bombs && bombs->IsObject()) {
        for (const auto& bomb : bombs->GetObject()) {
            const std::string id = bomb.name.GetString();
            const std::string by = std::string(kProp) + ": bombs \"" + id + "\"";
            refs.textKeys.push_back({"bomb_" + id, by + " (its name)"});
            const std::string image = stringOr(bomb.value, "image");
            if (!image.empty()) refs.pictures.push_back({image, by + " image"});
        }
    }
}

}  // namespace

References contentReferences(const Content& content) {
    References refs;
    if (const rapidjson::Value* map = content.root(kMap); map && map->IsObject())
        addMapReferences(*map, refs);
    if (const rapidjson::Value* prop = content.root(kProp); prop && prop->IsObject())
        addPropReferences(*prop, refs);
    return refs;
}

}  // namespace quarrow_check
