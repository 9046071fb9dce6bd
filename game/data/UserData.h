// Everything the game remembers between runs, by section and key, in the JSON document
// "QuarrowUserData.json". Integers and booleans are stored masked; changes are saved next frame.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>

// Sections are the root's objects "stringByTag", "IntByTag" and "BoolByTag"; the section ""
// is the root itself. Getters that find no value answer a default after a log line; the
// AutoAdd and ByTag forms first add the caller's default, so their keys always exist afterwards.
class UserData {
public:
    static constexpr const char* kFileName = "QuarrowUserData.json";
    static constexpr const char* kTemplateFileName = "userData.json";
    // Sent on the event bus when saving starts to fail, and when a save succeeds again; not for
    // every attempt in between, so that the player is told once.
    static constexpr const char* kSaveFailedEvent = "user data not saved";
    static constexpr const char* kSaveRecoveredEvent = "user data saved again";

    // Creates and initialises the data on first use, and registers the per-frame save.
    static UserData* getInstance();
    // Ends the per-frame save and forgets the data (the store keeps the document). For tests
    // and for starting over; the next getInstance initialises again.
    static void destroyInstance();

    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;
    ~UserData();

    bool getDirty() const { return _dirty; }
    bool getMasked() const { return _masked; }
    // Whether the last save of the file failed (the disk full, the folder read-only).
    bool getSaveFailing() const { return _saveFailing; }

    rapidjson::Value& getJsonData();
    // The root member of that name when it is an object or array, else null.
    rapidjson::Value* getObject(const std::string& name);
    rapidjson::Value* getArray(const std::string& name);

    // The section and key must exist; a missing one answers 0, 0, "" or false after a log line.
    std::int32_t getInt(const std::string& section, const std::string& key);
    float getFloat(const std::string& section, const std::string& key);
    std::string getString(const std::string& section, const std::string& key);
    bool getBool(const std::string& section, const std::string& key);

    // Replace the value (an integer masked, a boolean freshly encoded), then saveData().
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
    // The per-frame step: one save of the whole file when anything changed since the last one.
    void update(float dt);
    // Where the outcome of every save of the file arrives, on the main thread; sends the two
    // events above when the outcome changes.
    void noteSaveResult(bool saved);

private:
    UserData();
    void initialise();
    // Replaces a saved copy that is not a JSON object by an empty one, keeping the bytes aside.
    void recoverUnreadableData();
    void mergeTemplate();

    rapidjson::Document::AllocatorType& allocator();
    // The section's object (the root for ""), created when missing; null only if the root
    // itself is not an object.
    rapidjson::Value* section(const std::string& name);
    // The member, or null after the log line of a missing key.
    rapidjson::Value* existingValue(const std::string& sectionName, const std::string& key);
    // The member, added as null when missing.
    rapidjson::Value& valueForWriting(const std::string& sectionName, const std::string& key);

    bool _dirty = false;
    bool _masked = false;
    bool _saveFailing = false;
};
