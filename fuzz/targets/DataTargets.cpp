// The game's stored data: the file-reading layer, the JSON store with its key paths, the user
// data and the configuration files it reads.
#include "fuzz/targets/FuzzSupport.h"
#include "game/data/JsonManager.h"
#include "game/data/JsonText.h"
#include "game/data/ScrambledStorage.h"
#include "game/data/UserData.h"
#include "game/props/PropConfig.h"
#include "game/world/MapConfig.h"

namespace quarrow_fuzz {
namespace {

// The save file is replaced by the input; the template is the one the game ships.
constexpr const char* kShippedTemplate = QUARROW_SOURCE_DIR "/assets/configs/userData.json";

}  // namespace

// The input's first line is the storage name and the rest is the content, so the fuzzer varies
// both.
void fileUnscrambling(Bytes input) {
    prepareEngine();
    const auto [name, body] = splitFirstLine(asText(input));
    const engine::Data bytes(body.begin(), body.end());
    // The result is dropped: this call only runs restore() on bytes that scramble() did not
    // produce.
    ScrambledStorage::restore(name, bytes);
    // Whatever is stored under a name must come back as it was written.
    const engine::Data stored = ScrambledStorage::scramble(name, body);
    // Scrambling and restoring must use the same name, and the comparison covers every byte,
    // including an empty body.
    if (ScrambledStorage::restore(name, stored) != bytes) fail("a scrambled file restores differently");
}

// The first line is the key path and the rest the JSON text: an input of coin, a newline and
// {"coin":1} looks up coin in that object. Without a newline the whole input is the path and the
// text is empty.
void jsonStore(Bytes input) {
    prepareEngine();
    const auto [keys, text] = splitFirstLine(asText(input));
    JsonManager* store = JsonManager::getInstance();
    store->parseJson("fuzz.json", text);
    store->seekJsonNodeForKeys("fuzz.json", keys);
    // The same path is read as four types, so at least some of the getters meet a value of another
    // type or none at all.
    store->getIntValueByKeys("fuzz.json", keys);
    store->getFloatValueByKeys("fuzz.json", keys);
    store->getStringValueByKeys("fuzz.json", keys);
    store->getBoolValueByKeys("fuzz.json", keys);
    // Writes follow the reads so that the getters see the parsed input unchanged. The string then
    // goes to the path that was just given an int.
    store->setIntValueByKeys("fuzz.json", keys, 7);
    store->setStringValueByKeys("fuzz.json", keys, "seven");
    // What the store holds is what it would save: it must write and read back.
    if (const auto written = JsonText::write(store->getRootNode("fuzz.json"), false)) {
        // A separate document takes the reread, leaving the stored one as it was. When write()
        // returns nothing, there is nothing to compare and the check is skipped.
        rapidjson::Document reread;
        if (!JsonText::parse(reread, *written)) fail("the store wrote JSON it cannot read back");
    }
    // The store is a singleton that outlives this call, so the document is removed to keep one
    // input from affecting the next.
    store->unloadJson("fuzz.json");
}

void userDataMerge(Bytes input) {
    prepareEngine();
    JsonManager* store = JsonManager::getInstance();
    // The template is read once per process, as file access on every input would slow the runs. A
    // file that cannot be opened leaves an empty string, which is then parsed like any other text.
    static const std::string shippedTemplate = [] {
        std::FILE* file = std::fopen(kShippedTemplate, "rb");
        std::string text;
        if (file == nullptr) return text;
        char buffer[4096];
        // Appends exactly the bytes read, so a final block shorter than the buffer adds no stale
        // data.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
        return text;
    }();
    // Both documents are put in the store before the UserData instance is fetched, so its calls
    // work on this input.
    store->parseJson(UserData::kFileName, asText(input));
    store->parseJson(UserData::kTemplateFileName, shippedTemplate);
    UserData* data = UserData::getInstance();
    data->getInt("", "coin");
    data->addCoin(5);
    data->getIntAutoAdd("IntByTag", "fuzz", 3);
    data->setStringByTag("fuzz", "value");
    data->getBoolByTag("fuzz", true);
    data->getFloat("", "volume");
    // The instance goes before the two documents it works on, and the next input starts with a new
    // one.
    UserData::destroyInstance();
    store->unloadJson(UserData::kFileName);
    store->unloadJson(UserData::kTemplateFileName);
}

void mapConfig(Bytes input) {
    prepareEngine();
    JsonManager* store = JsonManager::getInstance();
    store->parseJson(map_config::kFileName, asText(input));
    // root refers to the stored document, so the unload has to wait until the last read is done.
    const rapidjson::Value& root = store->getRootNode(map_config::kFileName);
    map_config::readFloat(root, "metterPixelLength");
    map_config::readString(root, "npcFirstAppearAI");
    map_config::readLayers(root);
    // Type and item names come from the input, so the lookups inside the loop get arbitrary
    // strings.
    for (const auto& [type, items] : map_config::readMainTypes(root)) {
        map_config::isGiftType(type);
        for (const std::string& item : items) map_config::readItemConfig(item, "holeColor");
    }
    map_config::readMinItems(root);
    store->unloadJson(map_config::kFileName);
}

void propConfig(Bytes input) {
    prepareEngine();
    JsonManager* store = JsonManager::getInstance();
    store->parseJson(prop_config::kFileName, asText(input));
    // These lookups take a section name instead of a root, so the document must stay loaded
    // throughout the loops.
    for (const char* section : {"props", "bombs"}) {
        for (const std::string& id : prop_config::ids(section)) {
            // An id that was listed may still yield no entry, hence the null check before the
            // reads.
            if (const rapidjson::Value* entry = prop_config::find(section, id)) {
                prop_config::readString(*entry, "name", id);
                prop_config::readInt(*entry, "level", id);
                prop_config::readFloat(*entry, "time", id);
            }
        }
    }
    store->unloadJson(prop_config::kFileName);
}

}  // namespace quarrow_fuzz
