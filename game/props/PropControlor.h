// The player's props: the tool stack and the buff queue, the touches and frames they receive,
// and the announcements of every change of tool ("base prop change") or buff ("buff change").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/props/PropContainer.h"

class PropControlor {
public:
    // Made on first use and held by GameObjects until the next reset. Needs nothing first; the
    // props it holds read the prop configuration when they are pushed.
    static PropControlor* getInstance();
    // Empties both containers and forgets the controller (tests; the game keeps it for good).
    static void destroyInstance();

    virtual ~PropControlor();
    PropControlor(const PropControlor&) = delete;
    PropControlor& operator=(const PropControlor&) = delete;

    // Constructs prop `id` of "prop.json" and puts it in the container of its type.
    void pushProp(const std::string& id);
    // `type` is "base" or "buff".
    void popProp(const std::string& type);
    // Replaces the current tool unless it is "lv1", which always stays at the bottom.
    void replaceBaseProp(const std::string& id);
    // The current tool outputs on behalf of a buff.
    void propOutPut();
    // The current buff's attack, or 1 without a buff.
    int getBuffAttackNum() const;

    void touchBegin();
    void touchEnd();
    void update(float dt);

    // While locked (a fall, a bomb, the final scene) touches and frames are ignored.
    bool getLocked() const { return _locked; }
    void setLocked(bool locked) { _locked = locked; }
    bool getTouching() const { return _touching; }

    // Null for any other key than "base" and "buff".
    PropContainer* getContainer(const std::string& type) const;
    // Null when there is none.
    Prop* getCurrentBaseProp() const { return _base.getCurrentProp(); }
    Prop* getCurrentBuffProp() const { return _buff.getCurrentProp(); }

private:
    PropControlor();

    PropContainer _buff{PropContainer::Type::QUEUE};
    PropContainer _base{PropContainer::Type::STACK};
    std::map<std::string, PropContainer*> _containersByType;
    // "buff" first: a buff with an output type takes the touch before the tool sees it.
    std::vector<PropContainer*> _containers;
    bool _touching = false;
    bool _locked = false;
};

// The game's one PropControlor, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline PropControlor& propControlor() { return *PropControlor::getInstance(); }
