/*
 * Simulates a competitor that advances in random jumps. Choosing a personality draws one of its
 * profiles by weight, and the profile sets the ranges for jump size, time between jumps and time
 * until the next draw. Each call to step() runs both timers down, redraws the profile when its
 * time is up and returns a distance when a jump is due. The JSON files are reached through the
 * shared store at each draw, so no pointer into them is kept between calls.
 */
#include "game/world/OverStepAI.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/base/TypedEvents.h"
#include "game/data/JsonManager.h"

namespace {

constexpr const char* kPersonalitiesFile = "overStepAI.json";
constexpr const char* kNamesFile = "playerNames.json";

float random01() { return static_cast<float>(drand48()); }
// Uniform in [0, k); 0 when k is not positive.
long randomBelow(long k) { return k > 0 ? lrand48() % k : 0; }

// Null when the root or its "npcs" member is not an object, so callers must check. The pointer
// leads into the store's document and is used only within the calling method.
const rapidjson::Value* personalities() {
    jsonStore().loadJson(kPersonalitiesFile, false);
    const rapidjson::Value& root = jsonStore().getRootNode(kPersonalitiesFile);
    if (!root.IsObject()) return nullptr;
    auto npcs = root.FindMember("npcs");
    return npcs != root.MemberEnd() && npcs->value.IsObject() ? &npcs->value : nullptr;
}

// A missing or wrongly typed member reads as 0. A value written as 2.0 is not an int to RapidJSON,
// so it reads as 0 too; floatMember accepts both forms.
int intMember(const rapidjson::Value& object, const char* key) {
    auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsInt() ? found->value.GetInt() : 0;
}

float floatMember(const rapidjson::Value& object, const char* key) {
    auto found = object.FindMember(key);
    return found != object.MemberEnd() && found->value.IsNumber()
               ? static_cast<float>(found->value.GetDouble())
               : 0.0f;
}

OverStepAI* s_instance = nullptr;

}  // namespace

OverStepAI* OverStepAI::getInstance() {
    // The constructor is private, so the object is made with new inside this member's lambda;
    // std::make_unique could not reach it.
    return GameObjects::instance(s_instance, "OverStepAI",
                                 [] { return std::unique_ptr<OverStepAI>(new OverStepAI()); });
}

void OverStepAI::destroyInstance() { GameObjects::destroy(s_instance); }

void OverStepAI::changeNPC(const std::string& id) {
    if (!id.empty()) {
        _npcId = id;
    } else if (const rapidjson::Value* npcs = personalities(); npcs && npcs->MemberCount() > 0) {
        const auto pick = npcs->MemberBegin() + randomBelow(static_cast<long>(npcs->MemberCount()));
        _npcId = pick->name.GetString();
    } else {
        engine::logWarning("\"%s\" has no personalities in \"npcs\"", kPersonalitiesFile);
    }
    // Must follow the choice of _npcId, which is the key changeAction() looks up.
    changeAction();

    jsonStore().loadJson(kNamesFile, false);
    const rapidjson::Value& names = jsonStore().getRootNode(kNamesFile);
    if (names.IsArray() && !names.Empty()) {
        const rapidjson::Value& name = names[static_cast<rapidjson::SizeType>(randomBelow(names.Size()))];
        _currentNPCName = name.IsString() ? name.GetString() : "";
    } else {
        engine::logWarning("\"%s\" holds no competitor names", kNamesFile);
    }
    // Sent last, so that a listener asking for the name gets the new one. It goes out even when a
    // file gave nothing and the old name stays.
    events::send(events::kChangeNpcName);
}

void OverStepAI::changeAction() {
    const rapidjson::Value* npcs = personalities();
    auto personality = npcs ? npcs->FindMember(_npcId.c_str()) : rapidjson::Value::ConstMemberIterator();
    // The null test comes first because the iterator is only a default-constructed one when npcs
    // is null and must not be compared.
    if (!npcs || personality == npcs->MemberEnd() || !personality->value.IsArray()) {
        engine::logWarning("competitor personality \"%s\" not found in \"%s\"", _npcId.c_str(),
                           kPersonalitiesFile);
        // The previous pace stays in force. _actionTime is not renewed here, so once it has run
        // out, step() tries again on its next call.
        return;
    }
    // Each profile stands in the draw as often as its weight says.
    std::vector<const rapidjson::Value*> draw;
    for (const auto& profile : personality->value.GetArray()) {
        if (!profile.IsObject()) continue;
        // Weights 2 and 1 put three pointers in the draw, giving chances of 2/3 and 1/3. A weight
        // of 0 or less adds none.
        for (int w = intMember(profile, "weight"); w > 0; --w) draw.push_back(&profile);
    }
    if (draw.empty()) {
        engine::logWarning("competitor personality \"%s\" has a total weight of 0", _npcId.c_str());
        return;
    }
    const rapidjson::Value& chosen =
        *draw[static_cast<std::size_t>(randomBelow(static_cast<long>(draw.size())))];
    _speedUp = intMember(chosen, "speedUp");
    _speedDown = intMember(chosen, "speedDown");
    _timeUp = intMember(chosen, "timeUp");
    _timeDown = intMember(chosen, "timeDown");
    _rateUp = floatMember(chosen, "rateUp");
    _rateDown = floatMember(chosen, "rateDown");
    // Interpolates between the two bounds: timeDown 5, timeUp 15 and a random 0.5 give 5 + 0.5 *
    // 10 = 10.
    _actionTime = static_cast<float>(_timeDown) + random01() * static_cast<float>(_timeUp - _timeDown);
    restartStepTime();
}

void OverStepAI::restartStepTime() { _stepTime = _rateDown + random01() * (_rateUp - _rateDown); }

float OverStepAI::step(float dt) {
    _actionTime -= dt;
    _stepTime -= dt;
    // A new profile also restarts the step timer, so a jump due in this same call waits for the
    // new interval if that is positive.
    if (_actionTime <= 0.0f) changeAction();
    if (_stepTime > 0.0f) return 0.0f;
    restartStepTime();
    return static_cast<float>(_speedDown) + random01() * static_cast<float>(_speedUp - _speedDown);
}
