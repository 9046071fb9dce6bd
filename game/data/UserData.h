// Everything the game remembers between runs, by section and key, in the JSON document
// "QuarrowUserData.json". Integers and booleans are stored masked; changes are saved next frame,
// written by the store's save thread so that the frame does not wait for the disk.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Sections are the root's objects "stringByTag", "IntByTag" and "BoolByTag"; the section ""
// is the root itself. Getters that find no value answer a default after a log line; the
// AutoAdd and ByTag forms first add the caller's default, so their keys always exist afterwards.
class UserData {
public:
    static constexpr const char* kFileName = "QuarrowUserData.json";
    static constexpr const char* kTemplateFileName = "userData.json";

    // Creates and initialises the data on first use, and registers the per-frame save. Held by
    // GameObjects until the next reset. Needs the writable folder set and the JSON store (which
    // it makes) first, and the director's scheduler for the save.
    static UserData* getInstance();
    // Ends the per-frame save and forgets the data (the store keeps the document). For tests
    // and for starting over; the next getInstance initialises again.
    static void destroyInstance();

    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;
    ~UserData();

    // Changes that are not known to be on disk yet: unsaved, being written, or whose write failed.
    bool getDirty() const;
    bool getMasked() const { return _masked; }
    // Whether the newest save of the file failed (the disk full, the folder read-only).
    bool getSaveFailing() const { return _saveFailing; }

    rapidjson::Value& getJsonData();
    // The root member of that name when it is an object or array, else null.
    rapidjson::Value* getObject(const std::string& name);
    rapidjson::Value* getArray(const std::string& name);

    // The section and key must exist; a missing one, or a value of another type, answers 0, 0, ""
    // or false (a missing one after a log line). Integers beyond 32 bits end at the nearest end
    // of the range.
    std::int32_t getInt(const std::string& section, const std::string& key);
    float getFloat(const std::string& section, const std::string& key);
    std::string getString(const std::string& section, const std::string& key);
    bool getBool(const std::string& section, const std::string& key);

    // Replace the value (an integer masked, a boolean freshly encoded), then saveData() unless
    // the value stays what it was: setting a flag again must not cost a save.
    void setInt(const std::string& section, const std::string& key, std::int32_t value);
    // A value JSON cannot express (NaN, infinity) is refused with a log line.
    void setFloat(const std::string& section, const std::string& key, float value);
    void setString(const std::string& section, const std::string& key, const std::string& value);
    void setBool(const std::string& section, const std::string& key, bool value);
    void addInt(const std::string& section, const std::string& key, std::int32_t delta);
    // Changes the root integer "coin" by delta unless the result would be negative (or beyond
    // the integer range); false then, and nothing changes.
    bool addCoin(std::int32_t delta);

    // Adds key with value to the section unless the key is there; a new integer is masked.
    void addValueIfNotExist(const std::string& key, std::int32_t value, const std::string& section);
    void addValueIfNotExist(const std::string& key, double value, const std::string& section);
    // Copies the value into the user data.
    void addValueIfNotExist(const std::string& key, const rapidjson::Value& value,
                            const std::string& section);

    // A stored value of the wrong type (or a boolean the game cannot have written) reads as the
    // default, which replaces it.
    std::int32_t getIntAutoAdd(const std::string& section, const std::string& key, std::int32_t defaultValue);
    float getFloatAutoAdd(const std::string& section, const std::string& key, float defaultValue);
    std::string getStringAutoAdd(const std::string& section, const std::string& key,
                                 const std::string& defaultValue);
    bool getBoolAutoAdd(const std::string& section, const std::string& key, bool defaultValue);
    void setIntAutoAdd(const std::string& section, const std::string& key, std::int32_t value);
    void setFloatAutoAdd(const std::string& section, const std::string& key, float value);
    void setStringAutoAdd(const std::string& section, const std::string& key, const std::string& value);
    void setBoolAutoAdd(const std::string& section, const std::string& key, bool value);

    std::string getStringByTag(const std::string& key, const std::string& defaultValue);
    void setStringByTag(const std::string& key, const std::string& value);
    std::int32_t getIntByTag(const std::string& key, std::int32_t defaultValue);
    void setIntByTag(const std::string& key, std::int32_t value);
    bool getBoolByTag(const std::string& key, bool defaultValue);
    void setBoolByTag(const std::string& key, bool value);

    // Marks the data changed; the next update writes them.
    void saveData();
    // The per-frame step: when anything changed since the last save, or the last save failed,
    // a snapshot of the whole file goes to the save thread.
    void update(float dt);
    // Saves what changed and waits until it is on disk (or has failed): for the moments after
    // which the process may end without warning (the background, quitting).
    void flush();
    // Deletes the saved file for a fresh start (the app restarts next), after any save still
    // on its way, which would otherwise bring the file back. What is in memory stays.
    void deleteSavedData();

private:
    UserData();
    void initialise();
    // Replaces a saved copy that is not a JSON object by an empty one, keeping the bytes aside.
    void recoverUnreadableData();
    void mergeTemplate();
    // Takes in what became of the save that was handed over last.
    void collectSaveOutcome();
    // Sends the failure or recovery event when the outcome differs from the last one.
    void noteSaveOutcome(bool written);

    rapidjson::Document::AllocatorType& allocator();
    // The section's object (the root for ""), created when missing; null only if the root
    // itself is not an object.
    rapidjson::Value* section(const std::string& name);
    // The member, or null after the log line of a missing key.
    rapidjson::Value* existingValue(const std::string& sectionName, const std::string& key);
    // The stored value when it has the key's type; empty when missing or of another type.
    std::optional<std::int32_t> readInt(const std::string& sectionName, const std::string& key);
    std::optional<float> readFloat(const std::string& sectionName, const std::string& key);
    std::optional<std::string> readString(const std::string& sectionName, const std::string& key);
    std::optional<bool> readBool(const std::string& sectionName, const std::string& key);
    static void logUnusable(const std::string& sectionName, const std::string& key);
    // The member, added as null when missing.
    rapidjson::Value& valueForWriting(const std::string& sectionName, const std::string& key);

    bool _dirty = false;
    bool _masked = false;
    // A save was handed to the save thread and its outcome is not in yet.
    bool _awaitingSave = false;
    // The store's count of ended saves when the outcome was last asked for; empty until the
    // first question about the save handed over last.
    std::optional<std::uint64_t> _settledSeen;
    bool _saveFailing = false;
};

// The game's one UserData, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline UserData& userData() { return *UserData::getInstance(); }
