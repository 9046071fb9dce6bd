#include "game/props/Prop.h"

#include <algorithm>
#include <cmath>

#include "engine/action/DelayTime.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/data/UserData.h"
#include "game/props/PropConfig.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/world/DigWorld.h"

Prop* Prop::create(const std::string& id) {
    auto* prop = new Prop(id);
    if (!prop->load()) {
        delete prop;
        return nullptr;
    }
    prop->autorelease();
    return prop;
}

Prop::Prop(std::string id) : _id(std::move(id)) {}

Prop::~Prop() { RapidEventManager::getInstance()->removeAllEventListenersByOwner(this); }

bool Prop::load() {
    const rapidjson::Value* entry = prop_config::find("props", _id);
    if (!entry) return false;
    const std::string what = "prop " + _id;
    using prop_config::readFloat;
    using prop_config::readInt;
    using prop_config::readString;
    _type = readString(*entry, "type", what);
    _avatar = readString(*entry, "avatar", what);
    _unitConsume = readInt(*entry, "unitConsume", what);
    _timeConsume = readFloat(*entry, "timeConsume", what);
    _lifeTop = readInt(*entry, "lifeTop", what);
    _life = static_cast<float>(_lifeTop);
    _attackNum = readInt(*entry, "attack", what);
    _trigger = readString(*entry, "trigger", what);
    _outPutInterval = readFloat(*entry, "outPutInterval", what);
    _outPutType = readString(*entry, "outPutType", what);
    _tip = readString(*entry, "tip", what);
    _tipI18n = readString(*entry, "tipI18n", what);
    _image = readString(*entry, "image", what);
    _swimInterval = readFloat(*entry, "swimInterval", what);
    _nextPropID = readString(*entry, "updateProp", what);
    if (!_nextPropID.empty()) {
        _updatelifeTop = readInt(*entry, "updateLife", what);
        _updateConsume = readFloat(*entry, "updateConsume", what);
        _resetTimeLimit = readFloat(*entry, "resetTimeLimit", what);
    }
    _pushPropID = readString(*entry, "pushProp", what);

    if (_nextPropID.empty()) return true;
    // The user-data key that says the next level has been found is the event's name.
    const auto found = events::propActivated(_nextPropID);
    _nextPropActived = UserData::getInstance()->getBoolByTag(found.name, false);
    if (!_nextPropActived) {
        // The map model sends this when the next level's gift is found, whichever tool is in the
        // hand then; the short delay lets the gift's own stroke finish before touches charge.
        events::listenAs(found, this, [this] {
            engine::Node* container = DigWorld::get().getMapActionContainer();
            const engine::RefPtr<Prop> self(this);
            auto unlock = [self] { self->_nextPropActived = true; };
            if (!container) {
                unlock();
                return;
            }
            container->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                          engine::CallFunc::create(std::move(unlock))));
        });
    }
    return true;
}

bool Prop::isNextPropEnabled() const { return !_nextPropID.empty() && _nextPropActived; }

void Prop::touchBegin() {
    if (triggers("hold")) _holding = true;
    if (triggers("touch")) outPut(PropOutPutType::OUTPUT_TOUCH);
}

void Prop::touchEnd() {
    if (!triggers("auto")) _outPutTimer = 0.0f;
    _holding = false;
}

void Prop::currentToolCarriesStroke() {
    if (Prop* tool = propControlor().getCurrentBaseProp()) tool->outPut(PropOutPutType::OUTPUT_TIMER);
}

void Prop::update(float dt) {
    // Every step runs on this object even when draining took it out of its container; the
    // container's pop keeps it alive until the end of the frame.
    const engine::RefPtr<Prop> self(this);
    if (isNextPropEnabled() && _life > static_cast<float>(_lifeTop)) {
        addLife(-dt * _updateConsume);
        _overTime += dt;
        if (_overTime >= _resetTimeLimit) {
            if (_id == kFirstToolID) {
                _life = static_cast<float>(_lifeTop);
            } else {
                _life = 0.0f;
                propControlor().popProp(_type);
                currentToolCarriesStroke();
            }
        }
    } else {
        addLife(-dt * _timeConsume);
    }

    if (_holding || triggers("auto")) {
        _outPutTimer += dt;
        if (_outPutTimer >= _outPutInterval && _life > 0.0f) outPut(PropOutPutType::OUTPUT_TIMER);
    }

    // A swimInterval of 0 would sink without end; such a prop does not swim.
    if (_outPutType == "dig" && _swimInterval > 0.0f && DigWorld::get().isInWater() &&
        !RoleControlor::getInstance()->isDropping()) {
        swim(dt);
    } else {
        _swimCarry = 0.0f;
    }
}

void Prop::swim(float dt) {
    const float units = _swimCarry + dt / _swimInterval * kSwimUnits;
    if (!(units > 0.0f)) {  // also NaN
        _swimCarry = 0.0f;
        return;
    }
    // A tiny swimInterval or a long frame (the app back from the background) must not reach
    // beyond what an int holds; the map ends far sooner anyway.
    constexpr float kMostPerFrame = 1.0e6f;
    const float whole = std::floor(std::min(units, kMostPerFrame));
    _swimCarry = units >= kMostPerFrame ? 0.0f : units - whole;
    if (whole >= 1.0f) DigWorld::get().dig(static_cast<int>(whole));
}

void Prop::outPut(PropOutPutType type) {
    const bool inWater = DigWorld::get().isInWater();
    const int buff = propControlor().getBuffAttackNum();
    if (!inWater || type == PropOutPutType::OUTPUT_TIMER) {
        _outPutTimer = _outPutTimer > _outPutInterval ? _outPutTimer - _outPutInterval : 0.0f;
    }
    if (_outPutType == "dig") {
        // In water a stroke digs nothing: the swimming in update does the sinking.
        if (!inWater) DigWorld::get().dig(_attackNum * buff);
    } else if (_outPutType == "touch") {
        propControlor().propOutPut();
    }
    if (type == PropOutPutType::OUTPUT_TIMER) return;
    if (isNextPropEnabled()) {
        _overTime = 0.0f;
        addLife(static_cast<float>(inWater ? _unitConsume * buff : _unitConsume));
    }
}

void Prop::addLife(float delta) {
    const engine::RefPtr<Prop> self(this);
    _life += delta;
    if (!isNextPropEnabled()) _life = std::min(_life, static_cast<float>(_lifeTop));
    if (_life <= 0.0f) {
        propControlor().popProp(_type);
        if (_type == kBaseType) currentToolCarriesStroke();
    }
    if (isNextPropEnabled() && _life >= static_cast<float>(_lifeTop + _updatelifeTop)) {
        _life = static_cast<float>(_lifeTop);
        touchEnd();
        propControlor().replaceBaseProp(_nextPropID);
    }
}

void Prop::onTop() {
    if (!_pushPropID.empty()) propControlor().replaceBaseProp(_pushPropID);
}

void Prop::leaveTop() {}
