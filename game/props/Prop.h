// One configured prop of "prop.json": a digging tool ("base") or a timed bonus ("buff"), with
// its life, its output and, for tools, the level-up to the next tool.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/props/PropOutPutType.h"

// Reference counted so that a prop popped from its container during its own update stays
// valid until the end of that frame (the container hands its reference to the frame's pool).
class Prop : public engine::Ref {
public:
    // The container key of tools.
    static constexpr const char* kBaseType = "base";
    static constexpr const char* kBuffType = "buff";
    // The first tool: always at the bottom of the tool stack.
    static constexpr const char* kFirstToolID = "lv1";
    // resetTimeLimit of a prop that has no next level.
    static constexpr float kNoResetTimeLimit = 1000000.0f;

    // Autoreleased; reads member `id` of "props" in "prop.json". Null (after a log line) when
    // there is no such member.
    static Prop* create(const std::string& id);

    // Removes the listeners the prop owns.
    ~Prop() override;

    virtual std::string getID() const { return _id; }
    virtual std::string getType() const { return _type; }
    virtual std::string getAvatar() const { return _avatar; }
    virtual int getUnitConsume() const { return _unitConsume; }
    virtual float getTimeConsume() const { return _timeConsume; }
    virtual float getLife() const { return _life; }
    virtual int getLifeTop() const { return _lifeTop; }
    virtual int getAttackNum() const { return _attackNum; }
    virtual std::string getTrigger() const { return _trigger; }
    virtual float getOutPutInterval() const { return _outPutInterval; }
    virtual std::string getOutPutType() const { return _outPutType; }
    virtual std::string getTip() const { return _tip; }
    virtual std::string getTipI18n() const { return _tipI18n; }
    virtual std::string getImage() const { return _image; }
    virtual float getSwimInterval() const { return _swimInterval; }
    virtual std::string getNextPropID() const { return _nextPropID; }
    virtual bool getNextPropActived() const { return _nextPropActived; }
    virtual int getUpdatelifeTop() const { return _updatelifeTop; }
    virtual float getUpdateConsume() const { return _updateConsume; }
    virtual float get_resetTimeLimit() const { return _resetTimeLimit; }
    virtual std::string getPushPropID() const { return _pushPropID; }
    virtual void outPut(PropOutPutType type);

    // False when there is no next level, else whether it is unlocked.
    bool isNextPropEnabled() const;
    void touchBegin();
    void touchEnd();
    void update(float dt);
    void addLife(float delta);
    // Called when the prop becomes, or stops being, the current prop of its container.
    void onTop();
    void leaveTop();

    // Seconds accumulated towards the next timed output, and above lifeTop (for the HUD and tests).
    float getOutPutTimer() const { return _outPutTimer; }
    float getOverTime() const { return _overTime; }
    bool isHolding() const { return _holding; }

private:
    // Dig units sunk in one swimInterval.
    static constexpr float kSwimUnits = 100.0f;
    // Sinks by the time passed, whole dig units at a time.
    void swim(float dt);

    explicit Prop(std::string id);
    // False when "props" has no member of that id.
    bool load();
    bool triggers(const char* input) const { return _trigger.find(input) != std::string::npos; }
    // The stroke that broke a tool is carried on by the tool below it.
    static void currentToolCarriesStroke();

    std::string _id;
    std::string _type;
    std::string _avatar;
    int _unitConsume = 0;
    float _timeConsume = 0.0f;
    float _life = 0.0f;
    int _lifeTop = 0;
    int _attackNum = 0;
    std::string _trigger;
    float _outPutInterval = 0.0f;
    std::string _outPutType;
    std::string _tip;
    std::string _tipI18n;
    std::string _image;
    float _swimInterval = 0.0f;
    std::string _nextPropID;
    bool _nextPropActived = false;
    int _updatelifeTop = 0;
    float _updateConsume = 0.0f;
    float _resetTimeLimit = kNoResetTimeLimit;
    std::string _pushPropID;
    float _outPutTimer = 0.0f;
    // Dig units of swimming not yet sunk: a frame is often worth less than one whole unit.
    float _swimCarry = 0.0f;
    bool _holding = false;
    float _overTime = 0.0f;
};
