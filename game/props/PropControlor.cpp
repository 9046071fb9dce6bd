/*
 * Routes touches and frames to the current props of the two containers and announces the changes
 * that follow. Props call back into it while they run: a worn-out prop asks for popProp and a
 * levelled-up tool for replaceBaseProp, so pushProp, popProp and touchBegin can be entered in the
 * middle of an update or a touch. _touching outlives such changes, which lets a held finger carry
 * over to the prop that becomes current.
 */
#include "game/props/PropControlor.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "game/base/GameObjects.h"
#include "game/base/TypedEvents.h"
#include "game/props/PropConfig.h"
#include "game/props/PropSound.h"
#include "game/props/RoleControlor.h"

namespace {

PropControlor* s_instance = nullptr;

}  // namespace

PropControlor* PropControlor::getInstance() {
    return GameObjects::instance(s_instance, "PropControlor",
                                 [] { return std::unique_ptr<PropControlor>(new PropControlor()); });
}

void PropControlor::destroyInstance() { GameObjects::destroy(s_instance); }

PropControlor::PropControlor()
    : _containersByType{{Prop::kBuffType, &_buff}, {Prop::kBaseType, &_base}}, _containers{&_buff, &_base} {}

PropControlor::~PropControlor() {
    _buff.popAll();
    _base.popAll();
}

PropContainer* PropControlor::getContainer(const std::string& type) const {
    const auto found = _containersByType.find(type);
    return found == _containersByType.end() ? nullptr : found->second;
}

void PropControlor::pushProp(const std::string& id) {
    // Held here because the push may run onTop, which can replace this very prop before its avatar
    // is read below.
    const engine::RefPtr<Prop> prop(Prop::create(id));
    if (!prop) return;
    const std::string type = prop->getType();
    PropContainer* container = getContainer(type);
    if (!container) {
        engine::logWarning("prop \"%s\" has the type \"%s\", which no container holds", id.c_str(),
                           type.c_str());
        return;
    }
    container->push(prop.get());
    if (type == Prop::kBaseType && id != Prop::kFirstToolID) {
        const std::string avatar = prop->getAvatar();
        if (avatar != Prop::kFirstToolID) PropSound::get().playEffect("levelUp");
        events::send(events::kBasePropChange);
        RoleControlor::getInstance()->setRole(avatar);
    } else {
        events::send(events::kBuffChange);
    }
    if (_touching) touchBegin();
}

void PropControlor::popProp(const std::string& type) {
    PropContainer* container = getContainer(type);
    if (!container) {
        engine::logWarning("popProp: no container \"%s\"", type.c_str());
        return;
    }
    container->pop();
    if (type == Prop::kBaseType) {
        // Popping the last tool leaves no avatar to show; the roles stay as they are.
        if (Prop* tool = _base.getCurrentProp()) RoleControlor::getInstance()->setRole(tool->getAvatar());
        events::send(events::kBasePropChange);
    } else {
        events::send(events::kBuffChange);
    }
    if (_touching) touchBegin();
}

void PropControlor::replaceBaseProp(const std::string& id) {
    Prop* tool = _base.getCurrentProp();
    // Calls the container's pop, not popProp, which would set the role of the tool below and send
    // an event before the new tool is in.
    if (tool && tool->getID() != Prop::kFirstToolID) _base.pop();
    pushProp(id);
}

void PropControlor::propOutPut() { _base.outPut(PropOutPutType::OUTPUT_BUFF); }

// Serves as a factor for the tool's attack: attack 3 with a buff of 2 digs 6 units, and 1 leaves
// it at 3.
int PropControlor::getBuffAttackNum() const {
    const Prop* buff = _buff.getCurrentProp();
    return buff ? buff->getAttackNum() : 1;
}

void PropControlor::touchBegin() {
    if (_locked) return;
    // Set before the loop, as a touch can level a tool up and pushProp then passes the touch to
    // the new tool.
    _touching = true;
    for (PropContainer* container : _containers) {
        container->touchBegin();
        const Prop* current = container->getCurrentProp();
        if (current && !current->getOutPutType().empty()) break;
    }
}

// Not held back by the lock, so a finger lifted during a fall still ends the holding.
void PropControlor::touchEnd() {
    _touching = false;
    for (PropContainer* container : _containers) container->touchEnd();
}

void PropControlor::update(float dt) {
    if (_locked) return;
    // The buff goes first, so one that runs out in this frame no longer multiplies the tool's
    // output in it.
    for (PropContainer* container : _containers) container->update(dt);
}
