/*
 * Keeps the user data in a JSON document held by the store and tracks whether it has reached the
 * disk. Initialisation loads the saved file and the template, replaces an unusable root and adds
 * what only the template has. A setter that changes a value sets _dirty; update then hands the
 * document to the store and later collects the outcome, turning a failed write back into _dirty.
 * Integers are masked on writing and unmasked on reading, so both sides must agree on _masked.
 */
#include "game/data/UserData.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/base/TypedEvents.h"
#include "game/data/JsonManager.h"
#include "game/data/JsonNumbers.h"
#include "game/data/UserDataCodec.h"

namespace {

engine::FileUtils& fileUtils() { return *engine::FileUtils::getInstance(); }

constexpr const char* kStringSection = "stringByTag";
constexpr const char* kIntSection = "IntByTag";
constexpr const char* kBoolSection = "BoolByTag";
constexpr const char* kCoinKey = "coin";

UserData* s_instance = nullptr;

JsonManager* store() { return JsonManager::getInstance(); }

// Looks the key up without copying it and answers the first match. The argument must be a JSON
// object, and the pointer lasts only until that object gains or loses members, since RapidJSON may
// move them.
rapidjson::Value* findMember(rapidjson::Value& object, const std::string& key) {
    const auto member = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
    return member == object.MemberEnd() ? nullptr : &member->value;
}

}  // namespace

UserData* UserData::getInstance() {
    return GameObjects::instance(
        s_instance, "UserData", [] { return std::unique_ptr<UserData>(new UserData()); },
        [](UserData& data) { data.initialise(); });
}

void UserData::destroyInstance() { GameObjects::destroy(s_instance); }

UserData::UserData() = default;

// The scheduled callback captures this, so it must be gone before the object is.
UserData::~UserData() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void UserData::initialise() {
    _dirty = false;
    // Set before the template is merged, because addValueIfNotExist masks the template's plain
    // integers only while this is true.
    _masked = true;
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                    [this](float dt) { update(dt); });
    // A save cut short by a crash leaves its temporary file; the saved copy itself is whole.
    auto& files = fileUtils();
    files.removeLeftoverTemporaries(files.getWritablePath());
    store()->loadJson(kFileName, true);
    store()->loadJson(kTemplateFileName, false);
    recoverUnreadableData();
    mergeTemplate();
}

void UserData::recoverUnreadableData() {
    // Asked before the document is replaced below, so that a first start can still be told from a
    // copy that is broken.
    const bool loaded = store()->isLoaded(kFileName);
    if (loaded && store()->getRootNode(kFileName).IsObject()) return;
    // Merging into a null root would lose everything; an empty object lets the game start, and
    // the template fills it in.
    store()->parseJson(kFileName, "{}");
    if (!loaded) return;  // No copy anywhere: a first start.

    auto& files = fileUtils();
    const std::string saved = files.getWritablePath() + kFileName;
    if (!files.isFileExist(saved)) {
        engine::logWarning("%s among the resources is not a JSON object; starting from empty user data",
                           kFileName);
        return;
    }
    // Set aside rather than overwritten by the next save: the bytes may still be rescued by hand.
    const std::string backup = saved + ".unreadable-" + std::to_string(std::time(nullptr));
    if (files.renameFile(saved, backup)) {
        engine::logWarning(
            "%s is not a JSON object; starting from empty user data, the old copy is kept as %s", kFileName,
            backup.c_str());
    } else {
        engine::logWarning(
            "%s is not a JSON object; starting from empty user data (the old copy could not be set aside)",
            kFileName);
    }
}

// Adds what the saved data lacks and leaves the values it has. Take a saved coin of 9 and a
// template with coin 5 and an IntByTag holding level 1: coin stays 9, the first pass creates
// IntByTag empty, and the second adds level, masked.
void UserData::mergeTemplate() {
    const rapidjson::Value& templateRoot = store()->getRootNode(kTemplateFileName);
    if (!templateRoot.IsObject()) {
        if (store()->isLoaded(kTemplateFileName)) {
            engine::logWarning("%s is not a JSON object; nothing merged", kTemplateFileName);
        }
        return;
    }
    rapidjson::Value& root = getJsonData();
    for (const auto& member : templateRoot.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        // Arrays count as plain values here: a missing one is copied whole, an existing one is
        // left alone, never merged element by element.
        if (!member.value.IsObject()) {
            addValueIfNotExist(name, member.value, "");
        } else if (findMember(root, name) == nullptr) {
            root.AddMember(rapidjson::Value(name, allocator()), rapidjson::Value(rapidjson::kObjectType),
                           allocator());
            saveData();
        }
    }
    for (const auto& member : templateRoot.GetObject()) {
        if (!member.value.IsObject()) continue;
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        for (const auto& entry : member.value.GetObject()) {
            addValueIfNotExist(std::string(entry.name.GetString(), entry.name.GetStringLength()), entry.value,
                               name);
        }
    }
}

rapidjson::Value& UserData::getJsonData() { return store()->getRootNode(kFileName); }

rapidjson::Document::AllocatorType& UserData::allocator() { return store()->getAllocator(kFileName); }

rapidjson::Value* UserData::getObject(const std::string& name) {
    rapidjson::Value& root = getJsonData();
    rapidjson::Value* value = root.IsObject() ? findMember(root, name) : nullptr;
    return value != nullptr && value->IsObject() ? value : nullptr;
}

rapidjson::Value* UserData::getArray(const std::string& name) {
    rapidjson::Value& root = getJsonData();
    rapidjson::Value* value = root.IsObject() ? findMember(root, name) : nullptr;
    return value != nullptr && value->IsArray() ? value : nullptr;
}

// Creating or emptying a section does not mark the data changed; the callers add their key to it
// straight afterwards and mark it then.
rapidjson::Value* UserData::section(const std::string& name) {
    rapidjson::Value& root = getJsonData();
    if (!root.IsObject()) return nullptr;
    if (name.empty()) return &root;
    if (rapidjson::Value* existing = findMember(root, name)) {
        if (!existing->IsObject()) {
            engine::logWarning("user data section %s is not an object; it starts again empty", name.c_str());
            existing->SetObject();
        }
        return existing;
    }
    root.AddMember(rapidjson::Value(name, allocator()), rapidjson::Value(rapidjson::kObjectType),
                   allocator());
    return &(root.MemberEnd() - 1)->value;
}

rapidjson::Value* UserData::existingValue(const std::string& sectionName, const std::string& key) {
    rapidjson::Value& root = getJsonData();
    // A root that is not an object becomes the target itself, so that the type check below reports
    // a missing value and findMember never runs on it.
    rapidjson::Value* target =
        sectionName.empty() || !root.IsObject() ? &root : findMember(root, sectionName);
    rapidjson::Value* value = target != nullptr && target->IsObject() ? findMember(*target, key) : nullptr;
    if (value == nullptr)
        engine::logDebug("user data has no %s in section \"%s\"", key.c_str(), sectionName.c_str());
    return value;
}

// The setters check first that the section can be had, as the pointer is used unchecked here. A
// new member is null, which no setter takes for an unchanged value, so a first write of 0 or "" is
// still saved.
rapidjson::Value& UserData::valueForWriting(const std::string& sectionName, const std::string& key) {
    rapidjson::Value* target = section(sectionName);
    if (rapidjson::Value* value = findMember(*target, key)) return *value;
    target->AddMember(rapidjson::Value(key, allocator()), rapidjson::Value(), allocator());
    return (target->MemberEnd() - 1)->value;
}

// Undoes the mask by XOR: with a mask of 6, a stored 3 reads as 5. A missing member or one that
// yields no number gives an empty result.
std::optional<std::int32_t> UserData::readInt(const std::string& sectionName, const std::string& key) {
    const rapidjson::Value* value = existingValue(sectionName, key);
    if (value == nullptr) return std::nullopt;
    const std::optional<std::int64_t> stored = JsonNumbers::toSaturatedInt64(*value);
    if (!stored) return std::nullopt;
    // Unmasked at full width first, so that a number too large for the game's integers ends at
    // the nearest end of the range rather than somewhere the mask's bits put it.
    const std::int64_t unmasked = _masked ? *stored ^ std::int64_t{UserDataCodec::mask(key)} : *stored;
    return JsonNumbers::saturateToInt(unmasked);
}

std::optional<float> UserData::readFloat(const std::string& sectionName, const std::string& key) {
    const rapidjson::Value* value = existingValue(sectionName, key);
    return value != nullptr ? JsonNumbers::toFloat(*value) : std::nullopt;
}

std::optional<std::string> UserData::readString(const std::string& sectionName, const std::string& key) {
    const rapidjson::Value* value = existingValue(sectionName, key);
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return std::string(value->GetString(), value->GetStringLength());
}

// Accepts a plain JSON boolean, or a number that lies in the codec's range once readInt has
// unmasked it.
std::optional<bool> UserData::readBool(const std::string& sectionName, const std::string& key) {
    const rapidjson::Value* value = existingValue(sectionName, key);
    if (value == nullptr) return std::nullopt;
    // A plain JSON boolean can only come from a hand-written template; it means what it says.
    if (value->IsBool()) return value->GetBool();
    const std::optional<std::int32_t> encoded = readInt(sectionName, key);
    // Encoded booleans are never outside 0..100; anything else was not written by the game.
    if (!encoded || *encoded < 0 || *encoded > UserDataCodec::kLargestEncodedBool) return std::nullopt;
    return UserDataCodec::decodeBool(*encoded);
}

void UserData::logUnusable(const std::string& sectionName, const std::string& key) {
    engine::logWarning(
        "user data %s in section \"%s\" is not a value the game writes there; it reads as the default",
        key.c_str(), sectionName.c_str());
}

std::int32_t UserData::getInt(const std::string& sectionName, const std::string& key) {
    return readInt(sectionName, key).value_or(0);
}

float UserData::getFloat(const std::string& sectionName, const std::string& key) {
    return readFloat(sectionName, key).value_or(0.0f);
}

std::string UserData::getString(const std::string& sectionName, const std::string& key) {
    return readString(sectionName, key).value_or("");
}

bool UserData::getBool(const std::string& sectionName, const std::string& key) {
    return readBool(sectionName, key).value_or(false);
}

void UserData::setInt(const std::string& sectionName, const std::string& key, std::int32_t value) {
    if (section(sectionName) == nullptr) return;
    rapidjson::Value& slot = valueForWriting(sectionName, key);
    const std::int32_t stored = _masked ? UserDataCodec::applyMask(key, value) : value;
    const bool unchanged = slot.IsInt() && slot.GetInt() == stored;
    slot.SetInt(stored);
    if (!unchanged) saveData();
}

void UserData::setFloat(const std::string& sectionName, const std::string& key, float value) {
    // Refused before a slot is created, since a new slot would otherwise stay behind as null.
    if (!std::isfinite(value)) {
        engine::logWarning("user data %s cannot hold %f; the old value stays", key.c_str(),
                           static_cast<double>(value));
        return;
    }
    if (section(sectionName) == nullptr) return;
    rapidjson::Value& slot = valueForWriting(sectionName, key);
    const bool unchanged = slot.IsDouble() && slot.GetDouble() == static_cast<double>(value);
    slot.SetDouble(value);
    if (!unchanged) saveData();
}

void UserData::setString(const std::string& sectionName, const std::string& key, const std::string& value) {
    if (section(sectionName) == nullptr) return;
    rapidjson::Value& slot = valueForWriting(sectionName, key);
    const bool unchanged =
        slot.IsString() && std::string_view(slot.GetString(), slot.GetStringLength()) == value;
    // Leaving before SetString also spares memory: RapidJSON's pool allocator does not reclaim the
    // old text while the document lives.
    if (unchanged) return;
    slot.SetString(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator());
    saveData();
}

void UserData::setBool(const std::string& sectionName, const std::string& key, bool value) {
    if (section(sectionName) == nullptr) return;
    rapidjson::Value& slot = valueForWriting(sectionName, key);
    // Compares what the numbers mean, since the same boolean can be stored as different numbers.
    // Applying the mask a second time removes it.
    const auto decoded = [&](std::int32_t stored) {
        return UserDataCodec::decodeBool(_masked ? UserDataCodec::applyMask(key, stored) : stored);
    };
    const bool unchanged = slot.IsInt() && decoded(slot.GetInt()) == value;
    // Encoded afresh even when unchanged, so that the stored number keeps varying; only a new
    // value needs a save.
    const std::int32_t encoded = UserDataCodec::encodeBool(value);
    slot.SetInt(_masked ? UserDataCodec::applyMask(key, encoded) : encoded);
    if (!unchanged) saveData();
}

// A missing key counts as 0 and is created by setInt. A stored 2147483647 plus 1 ends at
// -2147483648.
void UserData::addInt(const std::string& sectionName, const std::string& key, std::int32_t delta) {
    // Wraps like the stored 32-bit value instead of overflowing.
    const auto sum = static_cast<std::uint32_t>(getInt(sectionName, key)) + static_cast<std::uint32_t>(delta);
    setInt(sectionName, key, static_cast<std::int32_t>(sum));
}

bool UserData::addCoin(std::int32_t delta) {
    // Summed in 64 bits, so the range check sees the true result: 10 coins and a delta of -15 give
    // -5 and are refused. A missing coin is added as 0 first.
    const std::int64_t sum = std::int64_t{getIntAutoAdd("", kCoinKey, 0)} + delta;
    if (sum < 0 || sum > std::numeric_limits<std::int32_t>::max()) return false;
    setInt("", kCoinKey, static_cast<std::int32_t>(sum));
    return true;
}

void UserData::addValueIfNotExist(const std::string& key, std::int32_t value,
                                  const std::string& sectionName) {
    addValueIfNotExist(key, rapidjson::Value(value), sectionName);
}

void UserData::addValueIfNotExist(const std::string& key, double value, const std::string& sectionName) {
    addValueIfNotExist(key, rapidjson::Value(value), sectionName);
}

void UserData::addValueIfNotExist(const std::string& key, const rapidjson::Value& value,
                                  const std::string& sectionName) {
    rapidjson::Value* target = section(sectionName);
    if (target == nullptr || findMember(*target, key) != nullptr) return;
    rapidjson::Value copy(value, allocator());
    // RapidJSON's copy keeps a mere reference to a constant string, here the caller's default.
    if (copy.IsString()) copy.SetString(value.GetString(), value.GetStringLength(), allocator());
    // Masks a 32-bit integer itself, not the numbers inside an array or object, which are copied
    // as they stand. Doubles and strings stay plain.
    if (_masked && copy.IsInt()) copy.SetInt(UserDataCodec::applyMask(key, copy.GetInt()));
    target->AddMember(rapidjson::Value(key, allocator()), copy, allocator());
    saveData();
}

// Adds the default when the key is missing, then reads it back through the mask like any stored
// value. A read that still fails means a value of the wrong type, or a root that is not an object,
// where nothing can be added or replaced.
std::int32_t UserData::getIntAutoAdd(const std::string& sectionName, const std::string& key,
                                     std::int32_t defaultValue) {
    addValueIfNotExist(key, defaultValue, sectionName);
    if (const auto value = readInt(sectionName, key)) return *value;
    // Replaced at once: read as the default, and logged this one time rather than at every read.
    logUnusable(sectionName, key);
    setInt(sectionName, key, defaultValue);
    return defaultValue;
}

float UserData::getFloatAutoAdd(const std::string& sectionName, const std::string& key, float defaultValue) {
    addValueIfNotExist(key, static_cast<double>(defaultValue), sectionName);
    if (const auto value = readFloat(sectionName, key)) return *value;
    logUnusable(sectionName, key);
    setFloat(sectionName, key, defaultValue);
    return defaultValue;
}

std::string UserData::getStringAutoAdd(const std::string& sectionName, const std::string& key,
                                       const std::string& defaultValue) {
    // The reference borrows the caller's text for the length of the call; addValueIfNotExist makes
    // the copy that the document keeps.
    addValueIfNotExist(key, rapidjson::Value(rapidjson::StringRef(defaultValue.data(), defaultValue.size())),
                       sectionName);
    if (auto value = readString(sectionName, key)) return std::move(*value);
    logUnusable(sectionName, key);
    setString(sectionName, key, defaultValue);
    return defaultValue;
}

bool UserData::getBoolAutoAdd(const std::string& sectionName, const std::string& key, bool defaultValue) {
    addValueIfNotExist(key, UserDataCodec::encodeBool(defaultValue), sectionName);
    if (const auto value = readBool(sectionName, key)) return *value;
    logUnusable(sectionName, key);
    setBool(sectionName, key, defaultValue);
    return defaultValue;
}

// For a new key the add stores the value and marks the change, and setInt then finds it equal. For
// an existing key the add does nothing and setInt replaces the value.
void UserData::setIntAutoAdd(const std::string& sectionName, const std::string& key, std::int32_t value) {
    addValueIfNotExist(key, value, sectionName);
    setInt(sectionName, key, value);
}

void UserData::setFloatAutoAdd(const std::string& sectionName, const std::string& key, float value) {
    // A NaN or infinity must not get in through the add, which does not check for it; setFloat
    // then logs the refusal.
    if (std::isfinite(value)) addValueIfNotExist(key, static_cast<double>(value), sectionName);
    setFloat(sectionName, key, value);
}

void UserData::setStringAutoAdd(const std::string& sectionName, const std::string& key,
                                const std::string& value) {
    addValueIfNotExist(key, rapidjson::Value(rapidjson::StringRef(value.data(), value.size())), sectionName);
    setString(sectionName, key, value);
}

void UserData::setBoolAutoAdd(const std::string& sectionName, const std::string& key, bool value) {
    addValueIfNotExist(key, UserDataCodec::encodeBool(value), sectionName);
    setBool(sectionName, key, value);
}

// Each type has a section of its own, so one tag can hold a string, an integer and a boolean side
// by side.
std::string UserData::getStringByTag(const std::string& key, const std::string& defaultValue) {
    return getStringAutoAdd(kStringSection, key, defaultValue);
}

void UserData::setStringByTag(const std::string& key, const std::string& value) {
    setStringAutoAdd(kStringSection, key, value);
}

std::int32_t UserData::getIntByTag(const std::string& key, std::int32_t defaultValue) {
    return getIntAutoAdd(kIntSection, key, defaultValue);
}

void UserData::setIntByTag(const std::string& key, std::int32_t value) {
    setIntAutoAdd(kIntSection, key, value);
}

bool UserData::getBoolByTag(const std::string& key, bool defaultValue) {
    return getBoolAutoAdd(kBoolSection, key, defaultValue);
}

void UserData::setBoolByTag(const std::string& key, bool value) { setBoolAutoAdd(kBoolSection, key, value); }

// With a save handed over, the store is asked directly: no outcome yet or a failed one counts as
// dirty, a written one does not, even before update has collected it.
bool UserData::getDirty() const {
    return _dirty || (_awaitingSave && !store()->lastSaveOutcome(kFileName).value_or(false));
}

void UserData::saveData() { _dirty = true; }

void UserData::update(float) {
    // Comes first, so that a save found to have failed sets _dirty again and is retried in this
    // same step.
    collectSaveOutcome();
    if (!_dirty) return;
    // Cleared before the hand-over, because collecting a failed outcome further down sets it
    // again.
    _dirty = false;
    // A count seen for the previous save must not hide the outcome of this one. An empty value
    // differs from any count, so the outcome is asked for at least once.
    _settledSeen.reset();
    _awaitingSave = store()->saveJson(kFileName, true, true);
    if (!_awaitingSave) {
        // Nothing could be handed over (the store said why); trying again would not help
        // before the data change again.
        noteSaveOutcome(false);
        return;
    }
    // A store without its own thread has written already.
    collectSaveOutcome();
}

// Waits also for a save handed over in an earlier frame. A write that fails meanwhile leaves
// _dirty set for the next update; there is no second attempt here.
void UserData::flush() {
    update(0.0f);
    store()->waitForSaves();
    collectSaveOutcome();
}

void UserData::deleteSavedData() {
    // The wait comes first, and clearing both flags keeps the next update from saving again or
    // taking in the old outcome. A later change would mark the data and write the whole document
    // in memory back to disk.
    store()->waitForSaves();
    _dirty = false;
    _awaitingSave = false;
    auto& files = fileUtils();
    files.removeFile(files.getWritablePath() + kFileName);
}

void UserData::collectSaveOutcome() {
    if (!_awaitingSave) return;
    // Asked every frame while a save is out: only an ended save can have brought its outcome.
    const std::uint64_t settled = store()->savesSettled();
    if (_settledSeen == settled) return;
    // The count was read before the outcome is asked for. A save that ends between the two has
    // moved the count on, so the next frame asks again; the other way round, its outcome could be
    // missed.
    _settledSeen = settled;
    const std::optional<bool> written = store()->lastSaveOutcome(kFileName);
    // The count is not tied to this file, so it may have moved for the save of another one while
    // this one is still out.
    if (!written) return;
    _awaitingSave = false;
    // The data in memory are still the newest: the next update tries again.
    if (!*written) _dirty = true;
    noteSaveOutcome(*written);
}

// Acts only on a change: the outcomes failed, failed, written, written send one failure and one
// recovery event. The state starts as not failing, so a first success sends nothing.
void UserData::noteSaveOutcome(bool written) {
    // The store logs the first failure of a run; the player is told once too.
    if (written == !_saveFailing) return;
    // Updated before the event goes out, so that a listener asking getSaveFailing gets the new
    // state.
    _saveFailing = !written;
    events::send(written ? events::kSaveRecovered : events::kSaveFailed);
}
