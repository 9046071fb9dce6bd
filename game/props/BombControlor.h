// The player's bomb: the kind owned now, the upgrade chain by use count and the cooldown. Only
// the total use count and the cooldown deadline persist; the rest is rebuilt from them.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/props/Bomb.h"

class BombControlor {
public:
    static constexpr const char* kFirstBombID = "lv1";

    // Made on first use and held by GameObjects until the next reset. Needs the JSON store (the
    // bombs of "prop.json") and the user data (the bombs used so far) first.
    static BombControlor* getInstance();
    // Forgets the controller (tests, and a restart of the game from its stored data).
    static void destroyInstance();

    virtual ~BombControlor() = default;
    BombControlor(const BombControlor&) = delete;
    BombControlor& operator=(const BombControlor&) = delete;

    virtual int getTotalUseNum() const { return _totalUseNum; }
    // Null only when "bombs" has no "lv1".
    virtual Bomb* getCurrentBomb() const { return _currentBomb; }
    virtual bool getIsUsingBomb() const { return _isUsingBomb; }
    virtual void setIsUsingBomb(bool usingBomb) { _isUsingBomb = usingBomb; }

    // `replay` true rebuilds the history at start without writing anything.
    void useBomb(bool replay);
    // Null when the current kind is the last.
    Bomb* getNextBomb() const;
    // The time left comes from the clock; dt is not used.
    void update(float dt);

    // Null for an unknown id.
    Bomb* getBomb(const std::string& id) const;

private:
    // The current kind's time left, bounded by the longest cooldown that can lead to it.
    void refreshCoolTime();

    BombControlor();

    int _totalUseNum = 0;
    Bomb* _currentBomb = nullptr;
    bool _isUsingBomb = false;
    std::map<std::string, std::unique_ptr<Bomb>> _bombs;
};

// The game's one BombControlor, asked for at each use and never kept: a reset of the game makes it
// anew (see GameObjects).
inline BombControlor& bombControlor() { return *BombControlor::getInstance(); }
