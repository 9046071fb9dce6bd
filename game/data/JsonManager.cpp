/*
 * Keeps parsed JSON documents in a map keyed by file name and moves them between disk, memory and
 * callers. loadJson picks a path and hands the text to parseJson, which fills the map; getRootNode
 * and the key-path readers look names up there. A save turns the tree into text on the calling
 * thread, then wraps encoding and writing into a job for SaveWriter, so a background write works
 * on its own copy and not on the live tree. Key-path reads load the name themselves, while
 * getRootNode and saveJson by name need it loaded before.
 */
#include "game/data/JsonManager.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/data/JsonNumbers.h"
#include "game/data/JsonText.h"
#include "game/data/ScrambledStorage.h"

namespace {

engine::FileUtils& fileUtils() { return *engine::FileUtils::getInstance(); }

JsonManager* s_instance = nullptr;

bool writeWithEngine(const engine::Data& bytes, const std::string& fullPath, std::string& reason) {
    return fileUtils().writeDataToFile(bytes, fullPath, reason);
}

// Runs on whichever thread saves; touches nothing but its arguments and the thread-safe
// FileUtils. A document of a subfolder ("sounds/sounds.json") may be the first file there.
bool writeStoredFile(const JsonManager::FileWriter& writer, const engine::Data& bytes,
                     const std::string& fullPath, std::string& reason) {
    // A bare file name has an empty parent, and then there is no folder to make. The result of
    // createDirectory is not looked at; the writer alone decides whether the save succeeded.
    const std::string folder = std::filesystem::path(fullPath).parent_path().string();
    auto& files = fileUtils();
    if (!folder.empty() && !files.isDirectoryExist(folder)) files.createDirectory(folder);
    return writer(bytes, fullPath, reason);
}

// Empty tokens are kept so that the walk can reject them: "a,,b" gives "a", "" and "b". An empty
// path gives one empty token, so the result always has a front.
std::vector<std::string> splitKeys(const std::string& keys) {
    std::vector<std::string> tokens;
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = keys.find(',', start);
        tokens.push_back(keys.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return tokens;
        start = comma + 1;
    }
}

// Needs an object, since FindMember may not be called on another kind of value. The key is
// borrowed for the lookup with its length, not copied.
rapidjson::Value* findMember(rapidjson::Value& object, const std::string& key) {
    const auto member = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return member == object.MemberEnd() ? nullptr : &member->value;
}

}  // namespace

JsonManager* JsonManager::getInstance() {
    // A reference-counted object: the owner gives its reference back instead of deleting it.
    auto release = [](JsonManager* store) { store->release(); };
    // The reader is installed inside the factory, ahead of the constructor, so that it is in place
    // before the new store can load anything.
    return GameObjects::instance(s_instance, "JsonManager", [release] {
        ScrambledStorage::installFileReader();
        return std::unique_ptr<JsonManager, decltype(release)>(new JsonManager(), release);
    });
}

void JsonManager::deleteInstance() { GameObjects::destroy(s_instance); }

JsonManager::JsonManager() : _fileWriter(writeWithEngine) {}

void JsonManager::loadJson(const std::string& name, bool preferWritable) {
    // A loaded document may hold changes that are not saved yet, so it is not read again, whatever
    // preferWritable says. To read the file afresh, unload the name first.
    if (isLoaded(name)) return;
    auto& files = fileUtils();
    std::string path = name;
    if (preferWritable) {
        path = files.getWritablePath() + name;
        if (!files.isFileExist(path)) path = name;
    }
    if (!files.isFileExist(path)) return;
    // The read hook is given `path`, whose base name is the document's: stored copies restore.
    parseJson(name, files.getStringFromFile(path));
}

// The result of the parse is not needed here: a bad text still gets an entry, so isLoaded answers
// true and loadJson does not try the file again. Replacing an entry destroys the old tree and with
// it every pointer into it.
void JsonManager::parseJson(const std::string& name, const std::string& text) {
    auto document = std::make_unique<rapidjson::Document>();
    JsonText::parse(*document, text);
    _documents[name] = std::move(document);
}

void JsonManager::unloadJson(const std::string& name) { _documents.erase(name); }

bool JsonManager::isLoaded(const std::string& name) const { return _documents.contains(name); }

// The pointer stays good while other names come and go, because each document has its own heap
// object; parseJson or unloadJson of the same name ends it.
rapidjson::Document* JsonManager::findDocument(std::string_view name) {
    const auto it = _documents.find(name);
    return it == _documents.end() ? nullptr : it->second.get();
}

rapidjson::Document& JsonManager::nullDocument() {
    // Reset on every hand-out, so that a caller who wrote through it cannot leak into the next.
    _nullDocument.SetNull();
    return _nullDocument;
}

rapidjson::Document& JsonManager::getRootNode(std::string_view name) {
    if (rapidjson::Document* document = findDocument(name)) return *document;
    // A string_view need not end in a zero, hence the explicit length.
    engine::logWarning("%.*s Not Exist", static_cast<int>(name.size()), name.data());
    return nullDocument();
}

// What this allocator hands out lives as long as the document of name, so a value built with it
// must go into that same tree.
rapidjson::Document::AllocatorType& JsonManager::getAllocator(std::string_view name) {
    return getRootNode(name).GetAllocator();
}

// Saving and lastSaveOutcome both go through here, so they agree on the key under which SaveWriter
// tracks the file.
std::string JsonManager::savePath(const std::string& name) {
    if (engine::FileUtils::isAbsolutePath(name)) return name;
    return fileUtils().getWritablePath() + name;
}

bool JsonManager::saveJson(const std::string& name, bool pretty, bool inBackground) {
    rapidjson::Document* document = findDocument(name);
    if (document == nullptr) {
        engine::logWarning("%s Not Exist", name.c_str());
        return false;
    }
    return saveJson(*document, name, pretty, inBackground);
}

// The value may be any tree, in the store or not. Its text is complete before the call returns, so
// the caller may change or destroy it at once, even with a background save pending.
bool JsonManager::saveJson(const rapidjson::Value& document, const std::string& name, bool pretty,
                           bool inBackground) {
    std::optional<std::string> text = JsonText::write(document, pretty);
    // Leaving before a job exists keeps the file on disk untouched.
    if (!text) {
        engine::logWarning("%s holds a value JSON cannot express and is not saved", name.c_str());
        return false;
    }
    std::string fullPath = savePath(name);
    // The name is captured by value because the job can outlive the caller's string. Scrambling
    // happens when the job runs, so a background save leaves that work to the save thread.
    SaveWriter::Job job = writeJob(fullPath, std::move(*text), [name](const std::string& plain) {
        return ScrambledStorage::scramble(name, plain);
    });
    if (inBackground) {
        _saveWriter.submit(fullPath, std::move(job));
        // True only says that the text was handed over; lastSaveOutcome tells later whether it
        // reached the disk.
        return true;
    }
    return _saveWriter.writeNow(fullPath, job);
}

SaveWriter::Job JsonManager::writeJob(std::string fullPath, std::string text,
                                      std::function<engine::Data(const std::string&)> encode) const {
    // The job owns copies of the writer, path and text and reads no member of the store, which
    // lets it run on another thread. A writer set later applies only to jobs made after that.
    return [writer = _fileWriter, fullPath = std::move(fullPath), text = std::move(text),
            encode = std::move(encode)](std::string& reason) {
        return writeStoredFile(writer, encode(text), fullPath, reason);
    };
}

void JsonManager::waitForSaves() { _saveWriter.flush(); }

std::optional<bool> JsonManager::lastSaveOutcome(const std::string& name) {
    return _saveWriter.outcome(savePath(name));
}

void JsonManager::writeJson(const std::string& name) {
    rapidjson::Document document(rapidjson::kObjectType);
    const std::string description = name + " data";
    document.AddMember("description", rapidjson::Value(description, document.GetAllocator()),
                       document.GetAllocator());
    saveJson(document, name, true, false);
}

void JsonManager::checkAndSaveJsonFromString(const std::string& name, const std::string& text) {
    rapidjson::Document check;
    // A lone scalar such as 42 is valid JSON too, but is refused here like a broken text.
    if (!JsonText::parse(check, text) || !(check.IsObject() || check.IsArray())) return;
    const std::string fullPath = fileUtils().getWritablePath() + name;
    // The encoder only turns the text into bytes, so unlike saveJson this writes it unscrambled.
    const SaveWriter::Job job =
        writeJob(fullPath, text, [](const std::string& plain) { return engine::toData(plain); });
    // On a failed write the document in memory stays: it may hold changes the old file lacks.
    if (!_saveWriter.writeNow(fullPath, job)) return;
    // Unloading has to come first, since loadJson returns at once for a loaded name. Pointers into
    // the old tree end here.
    unloadJson(name);
    loadJson(name, true);
}

// Walks one token at a time from the root. With {"items":[{"id":7},{"id":9}]} the path
// "items,#1,id" goes to the array, then to its second element, then to the value 9. The pointer
// leads into the stored tree, so changes through it are changes to the document.
rapidjson::Value* JsonManager::seekJsonNodeForKeys(const std::string& name, const std::string& keys) {
    const char* path = keys.c_str();
    engine::logDebug("keys : %s", path);
    // When no file is found, getRootNode below answers the null document, which is no object, and
    // the walk ends with a null result.
    loadJson(name, true);
    rapidjson::Value& root = getRootNode(name);

    const std::vector<std::string> tokens = splitKeys(keys);
    if (tokens.front().empty()) {
        engine::logWarning("error json key %s", path);
        return nullptr;
    }
    // The first token is taken as a member name even when it starts with '#', so only an object
    // root can be walked.
    rapidjson::Value* current = root.IsObject() ? findMember(root, tokens.front()) : nullptr;
    if (current == nullptr) {
        engine::logWarning("json node for key %s is Null", path);
        return nullptr;
    }
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token.empty()) {
            engine::logWarning("error json key %s", path);
            return nullptr;
        }
        if (token.front() == '#') {
            // A bad index is reported but does not end the walk: the next token applies to the
            // value the index would have been applied to.
            const int index = std::atoi(token.c_str() + 1);
            // The sign is tested before the cast to the unsigned SizeType. With two items,
            // "items,#5" answers the array itself, while "items,#5,id" fails at "id" because the
            // array is no object.
            if (current->IsArray() && index >= 0 &&
                static_cast<rapidjson::SizeType>(index) < current->Size()) {
                current = &(*current)[static_cast<rapidjson::SizeType>(index)];
            } else {
                engine::logWarning("is not array or out of bounce for keys : %s", path);
            }
            continue;
        }
        if (!current->IsObject()) {
            engine::logWarning("is not object for keys : %s", path);
            return nullptr;
        }
        current = findMember(*current, token);
        if (current == nullptr) {
            engine::logWarning("json node for key %s is Null", path);
            return nullptr;
        }
    }
    return current;
}

// A stored −1 looks the same as a failure; where that matters, use seekJsonNodeForKeys. Doubles
// are accepted and truncated, so 3.9 reads as 3.
std::int32_t JsonManager::getIntValueByKeys(const std::string& name, const std::string& keys) {
    const std::string path = keys;
    const rapidjson::Value* value = seekJsonNodeForKeys(name, path);
    if (value != nullptr) {
        if (const auto number = JsonNumbers::toInt(*value)) return *number;
    }
    engine::logWarning("json node for key: %s is Null or noNumber", path.c_str());
    return -1;
}

float JsonManager::getFloatValueByKeys(const std::string& name, const std::string& keys) {
    const std::string path = keys;
    const rapidjson::Value* value = seekJsonNodeForKeys(name, path);
    if (value != nullptr) {
        if (const auto number = JsonNumbers::toFloat(*value)) return *number;
    }
    engine::logWarning("json node for key: %s is Null or noNumber", path.c_str());
    return -1.0f;
}

std::string JsonManager::getStringValueByKeys(const std::string& name, const std::string& keys) {
    const std::string path = keys;
    const rapidjson::Value* value = seekJsonNodeForKeys(name, path);
    // Passing the length keeps zero characters inside the text.
    if (value != nullptr && value->IsString()) return {value->GetString(), value->GetStringLength()};
    engine::logWarning("json node for key: %s is Null or String", path.c_str());
    return "";
}

bool JsonManager::getBoolValueByKeys(const std::string& name, const std::string& keys) {
    const std::string path = keys;
    const rapidjson::Value* value = seekJsonNodeForKeys(name, path);
    // Only true and false count: a stored 1 is logged and answers false.
    if (value != nullptr && value->IsBool()) return value->GetBool();
    engine::logWarning("json node for key: %s is Null or noBool", path.c_str());
    return false;
}

void JsonManager::setIntValueByKeys(const std::string&, const std::string&, std::int32_t) {}
void JsonManager::setFloatValueByKeys(const std::string&, const std::string&, float) {}
void JsonManager::setStringValueByKeys(const std::string&, const std::string&, const std::string&) {}
void JsonManager::setBoolValueByKeys(const std::string&, const std::string&, bool) {}

void JsonManager::setFileWriter(FileWriter writer) {
    _fileWriter = writer ? std::move(writer) : FileWriter(writeWithEngine);
}
