// The game's JSON documents, one per file name: loaded on first request (a saved copy in the
// writable folder first where asked), read by tree or by key path, and saved in the stored form.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Data.h"
#include "engine/core/Ref.h"
#include "game/data/SaveWriter.h"

// Belongs to the main thread. Failures are never thrown: they answer a default and log a line.
class JsonManager : public engine::Ref {
public:
    // Puts bytes at a full path, replacing the file as one step; false when the old file had to
    // be kept, and then `reason` says why. The engine's atomic writer unless replaced. Runs on
    // the save thread for background saves.
    using FileWriter =
        std::function<bool(const engine::Data& bytes, const std::string& fullPath, std::string& reason)>;

    // Also installs the file-reading layer, so the store can always read what it saved. Held by
    // GameObjects until the next reset. Needs nothing of the game first, which makes it the
    // first made and the last to go; the file folders must be set before a document is read.
    static JsonManager* getInstance();
    // Destroys the store and its documents; the next getInstance makes a new one.
    static void deleteInstance();

    // Loads and parses the file unless the name is loaded. With `preferWritable` the copy in the
    // writable folder wins when there is one. A missing file stores nothing and logs nothing.
    void loadJson(const std::string& name, bool preferWritable);
    // Stores a new document under name, replacing the old one; a text that does not parse gives
    // a document with a null root.
    void parseJson(const std::string& name, const std::string& text);
    void unloadJson(const std::string& name);
    bool isLoaded(const std::string& name) const;

    // The document of a loaded name. For any other name a shared null document, after a log
    // line; it must not be written through.
    rapidjson::Document& getRootNode(std::string_view name);
    // For building values that go into the document of name.
    rapidjson::Document::AllocatorType& getAllocator(std::string_view name);

    // Writes the document in the stored form to name (an absolute path) or to the writable
    // folder followed by name. The old file is replaced only by a complete new one. In the
    // background only the text is made here; the store's save thread writes it, in the order
    // asked, a newer text of a file replacing one that still waits. In the foreground the write
    // happens before the call returns, after every background save asked for earlier. False when
    // the file was not written (in the background: when there was nothing to hand over).
    bool saveJson(const std::string& name, bool pretty, bool inBackground);
    bool saveJson(const rapidjson::Value& document, const std::string& name, bool pretty, bool inBackground);
    // Returns when every background save asked for so far is on disk or has failed.
    void waitForSaves();
    // Whether the newest save of name reached the disk; empty while it is waiting or being
    // written, and before the first.
    std::optional<bool> lastSaveOutcome(const std::string& name);
    // Changes whenever a save ends; while it does not, every lastSaveOutcome stays as it was.
    std::uint64_t savesSettled() const { return _saveWriter.settledWrites(); }
    // Saves a placeholder document {"description": "<name> data"}, pretty and in the foreground.
    // It is not kept in the store.
    void writeJson(const std::string& name);
    // When text is a JSON object or array: stores it unchanged as the writable copy of name and
    // reloads name from there. Anything else is ignored without a message.
    void checkAndSaveJsonFromString(const std::string& name, const std::string& text);

    // Finds a value by a comma-separated key path of member names and "#<index>" array indices.
    // Null (after a log line) when the walk fails; an index that does not apply is logged and
    // skipped.
    rapidjson::Value* seekJsonNodeForKeys(const std::string& name, const std::string& keys);
    // The value at a key path, or −1, −1.0, "" and false when it is missing or of another type.
    std::int32_t getIntValueByKeys(const std::string& name, const std::string& keys);
    float getFloatValueByKeys(const std::string& name, const std::string& keys);
    std::string getStringValueByKeys(const std::string& name, const std::string& keys);
    bool getBoolValueByKeys(const std::string& name, const std::string& keys);

    // Writing by key path is not supported and changes nothing: change the tree from
    // getRootNode, then saveJson.
    void setIntValueByKeys(const std::string& name, const std::string& keys, std::int32_t value);
    void setFloatValueByKeys(const std::string& name, const std::string& keys, float value);
    void setStringValueByKeys(const std::string& name, const std::string& keys, const std::string& value);
    void setBoolValueByKeys(const std::string& name, const std::string& keys, bool value);

    // Tests put a failing or recording writer here; an empty writer restores the engine's.
    void setFileWriter(FileWriter writer);

private:
    JsonManager();
    ~JsonManager() override = default;

    rapidjson::Document* findDocument(std::string_view name);
    rapidjson::Document& nullDocument();
    // Where a save of name goes.
    static std::string savePath(const std::string& name);
    // A write of bytes made from `text` by `encode`, to run on whichever thread saves.
    SaveWriter::Job writeJob(std::string fullPath, std::string text,
                             std::function<engine::Data(const std::string&)> encode) const;

    // Found by any text of the name, so that a lookup by a literal makes no string.
    std::map<std::string, std::unique_ptr<rapidjson::Document>, std::less<>> _documents;
    rapidjson::Document _nullDocument;
    FileWriter _fileWriter;
    // Last: it finishes the waiting saves before anything else of the store goes.
    SaveWriter _saveWriter;
};

// The game's one JsonManager, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline JsonManager& jsonStore() { return *JsonManager::getInstance(); }
