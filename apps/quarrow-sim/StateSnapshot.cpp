/*
 * Gathers the game's live state from its shared objects into the members of one JSON line.
 * addGameState() adds the pause flag and the node count directly and gets each larger section,
 * from the map to the user data, from a function of its own. The sections are built with the
 * line's allocator, so they must not be used after the line is gone. Integers in the user data are
 * read through the UserData getters, because the stored ones are masked.
 */
#include "apps/quarrow-sim/StateSnapshot.h"

#include <string>

#include "apps/quarrow-sim/GameJson.h"
#include "apps/quarrow-sim/JsonLines.h"
#include "engine/base/Director.h"
#include "engine/event/DrawingOrder.h"
#include "engine/scene/Scene.h"
#include "game/data/UserData.h"
#include "game/props/BombControlor.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogStack.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"
#include "game/world/OverStepAI.h"

namespace sim {
namespace {

using Allocator = rapidjson::Document::AllocatorType;

// The section that holds booleans; every other integer is a masked number.
constexpr const char* kBoolSection = "BoolByTag";

// Builds a JSON object by chained calls; each add() wraps its value and passes it to put(). Text
// has to arrive as std::string: a plain const char* would convert to bool in preference and be
// written as true.
class ObjectBuilder {
public:
    explicit ObjectBuilder(Allocator& allocator) : _allocator(allocator) { _value.SetObject(); }
    ObjectBuilder& add(const char* key, double number) { return put(key, jsonNumber(number)); }
    ObjectBuilder& add(const char* key, int number) { return put(key, rapidjson::Value(number)); }
    ObjectBuilder& add(const char* key, bool flag) { return put(key, rapidjson::Value(flag)); }
    ObjectBuilder& add(const char* key, const std::string& text) {
        return put(key, jsonString(text, _allocator));
    }
    ObjectBuilder& put(const char* key, rapidjson::Value value) {
        // StringRef keeps the pointer without copying, so a key must outlive the object, as the
        // string literals used below do. AddMember moves the value in.
        _value.AddMember(rapidjson::StringRef(key), value, _allocator);
        return *this;
    }
    // Moves the object out and leaves null behind, so this has to be the last call on a builder.
    rapidjson::Value take() { return std::move(_value); }

private:
    Allocator& _allocator;
    rapidjson::Value _value;
};

rapidjson::Value mapState(Allocator& allocator) {
    MapControlor* map = MapControlor::getInstance();
    return ObjectBuilder(allocator)
        .add("mapPosition", map->getMapPosition())
        .add("digPosition", map->getDigPosition())
        .add("totalLength", map->getTotalLength())
        .add("inWater", map->isInWater())
        .add("touchRock", map->getIsTouchRock())
        .add("rockLife", map->getRockLife())
        .take();
}

rapidjson::Value toolState(Allocator& allocator) {
    PropControlor* props = PropControlor::getInstance();
    const Prop* tool = props->getCurrentBaseProp();
    // No current tool gives null, which a reader can tell from a tool whose life is 0.
    if (tool == nullptr) return rapidjson::Value(rapidjson::kNullType);
    rapidjson::Value stack(rapidjson::kArrayType);
    // Takes the ids of the whole base container, in its own order, while the other fields describe
    // the current tool alone.
    for (const auto& prop : props->getContainer(Prop::kBaseType)->getProps()) {
        stack.PushBack(jsonString(prop->getID(), allocator), allocator);
    }
    return ObjectBuilder(allocator)
        .add("id", tool->getID())
        .add("life", tool->getLife())
        .add("lifeTop", tool->getLifeTop())
        .add("attack", tool->getAttackNum())
        .put("stack", std::move(stack))
        .take();
}

rapidjson::Value buffState(Allocator& allocator) {
    // Without buffs this stays an empty array, unlike the tool and the bomb, which become null.
    rapidjson::Value buffs(rapidjson::kArrayType);
    for (const auto& prop : PropControlor::getInstance()->getContainer(Prop::kBuffType)->getProps()) {
        buffs.PushBack(ObjectBuilder(allocator)
                           .add("id", prop->getID())
                           .add("life", prop->getLife())
                           .add("lifeTop", prop->getLifeTop())
                           .take(),
                       allocator);
    }
    return buffs;
}

rapidjson::Value bombState(Allocator& allocator) {
    BombControlor* bombs = BombControlor::getInstance();
    const Bomb* bomb = bombs->getCurrentBomb();
    // The total use count and the using flag come from the controller, not the bomb, yet they too
    // are absent when there is no current bomb.
    if (bomb == nullptr) return rapidjson::Value(rapidjson::kNullType);
    return ObjectBuilder(allocator)
        .add("id", bomb->getID())
        .add("name", bomb->getName())
        .add("depth", bomb->getDepth())
        .add("coolTime", bomb->getCoolTime())
        .add("coolTimeMax", bomb->getCoolTimeMax())
        .add("useNum", bomb->getUseNum())
        .add("totalUseNum", bombs->getTotalUseNum())
        .add("usingBomb", bombs->getIsUsingBomb())
        .take();
}

rapidjson::Value competitorState(Allocator& allocator) {
    MapControlor* map = MapControlor::getInstance();
    OverStepAI* ai = OverStepAI::getInstance();
    // Read once so that both fields agree: with the map at 120, a distance of 15 gives position
    // 135, and one of -15 gives 105.
    const float distance = map->getDistanceToNPC();
    return ObjectBuilder(allocator)
        .add("name", ai->getCurrentNPCName())
        .add("personality", ai->getNpcId())
        .add("position", map->getMapPosition() + distance)
        .add("distance", distance)
        .take();
}

rapidjson::Value dialogState(Allocator& allocator) {
    rapidjson::Value dialogs(rapidjson::kArrayType);
    // Entries follow the stack's own iteration order. Inactive dialogs are listed too, told apart
    // by the flag.
    for (const Dialog* dialog : *DialogStack::getInstance()) {
        dialogs.PushBack(
            ObjectBuilder(allocator).add("name", dialogName(dialog)).add("active", dialog->isActive()).take(),
            allocator);
    }
    return dialogs;
}

rapidjson::Value rolesState(Allocator& allocator) {
    const RoleControlor* roles = RoleControlor::getInstance();
    return ObjectBuilder(allocator)
        .add("dropping", roles->isDropping())
        .add("swimming", roles->isInWater())
        .take();
}

// Rebuilds one section member by member with the same keys. The section's name is needed besides
// its contents, because the getters look a value up by name and key.
rapidjson::Value decodedSection(UserData& data, const std::string& name, const rapidjson::Value& section,
                                Allocator& allocator) {
    rapidjson::Value decoded(rapidjson::kObjectType);
    for (const auto& member : section.GetObject()) {
        const std::string key = member.name.GetString();
        rapidjson::Value value;
        // IsInt() holds for whole numbers that fit in 32 bits: 5 goes through a getter, while 5.5,
        // 3000000000 and text are copied as stored.
        if (member.value.IsInt()) {
            value = name == kBoolSection ? rapidjson::Value(data.getBool(name, key))
                                         : rapidjson::Value(data.getInt(name, key));
        } else {
            // A deep copy with the line's allocator, which leaves the live user data as it is.
            value.CopyFrom(member.value, allocator);
        }
        // The key is a local string that ends with this pass of the loop, so it goes through the
        // allocator instead of StringRef.
        decoded.AddMember(jsonString(key, allocator), value, allocator);
    }
    return decoded;
}

// How many nodes the running scene holds: a count that keeps growing in play is a leak.
int sceneNodeCount() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int count = 0;
    if (scene != nullptr) engine::visitInDrawingOrder(*scene, [&count](engine::Node&) { ++count; });
    return count;
}

}  // namespace

// Decoding reaches one level down: an object at the root is handed to decodedSection(), but an
// object inside a section is copied with its integers as stored.
rapidjson::Value decodedUserData(Allocator& allocator) {
    UserData* data = UserData::getInstance();
    const rapidjson::Value& root = data->getJsonData();
    rapidjson::Value decoded(rapidjson::kObjectType);
    // GetObject() may be called only on an object, so any other root gives an empty one.
    if (!root.IsObject()) return decoded;
    for (const auto& member : root.GetObject()) {
        const std::string name = member.name.GetString();
        rapidjson::Value value;
        if (member.value.IsObject()) {
            value = decodedSection(*data, name, member.value, allocator);
        } else if (member.value.IsInt()) {
            // Root integers ("coin") are masked like the section ones.
            value = rapidjson::Value(data->getInt("", name));
        } else {
            value.CopyFrom(member.value, allocator);
        }
        decoded.AddMember(jsonString(name, allocator), value, allocator);
    }
    return decoded;
}

void addGameState(JsonLine& line) {
    Allocator& allocator = line.allocator();
    line.add("paused", GameControlor::getInstance()->getPauseUpdate());
    // The count is 0 when no scene is running.
    line.add("sceneNodes", sceneNodeCount());
    // One variable carries each section in turn, so a section has to be added to the line before
    // the next one is assigned.
    rapidjson::Value value = mapState(allocator);
    line.add("map", value);
    value = toolState(allocator);
    line.add("tool", value);
    value = buffState(allocator);
    line.add("buffs", value);
    value = bombState(allocator);
    line.add("bomb", value);
    value = competitorState(allocator);
    line.add("competitor", value);
    value = rolesState(allocator);
    line.add("roles", value);
    value = dialogState(allocator);
    line.add("dialogs", value);
    value = decodedUserData(allocator);
    line.add("userData", value);
}

}  // namespace sim
