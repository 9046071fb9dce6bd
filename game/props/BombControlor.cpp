/*
 * Keeps one bomb kind current and moves it along its upgrade chain by counting uses. Construction
 * builds each kind from the config, then replays the stored number of uses through the same code a
 * live use takes. A live use also writes the count and the cooldown deadline to the user data, and
 * the time left is then read back from that deadline.
 */
#include "game/props/BombControlor.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/base/GameObjects.h"
#include "game/data/UserData.h"
#include "game/props/PropConfig.h"

namespace {

BombControlor* s_instance = nullptr;

}  // namespace

BombControlor* BombControlor::getInstance() {
    return GameObjects::instance(s_instance, "BombControlor",
                                 [] { return std::unique_ptr<BombControlor>(new BombControlor()); });
}

void BombControlor::destroyInstance() { GameObjects::destroy(s_instance); }

BombControlor::BombControlor() {
    for (const std::string& id : prop_config::ids("bombs")) _bombs[id] = std::make_unique<Bomb>(id);
    _currentBomb = getBomb(kFirstBombID);
    if (!_currentBomb)
        engine::logWarning("prop.json: \"bombs\" has no \"%s\"; there is no bomb", kFirstBombID);
    _totalUseNum = UserData::getInstance()->getIntByTag(bomb_clock::kUseNumKey, 0);
    // Uses count per kind: if the first kind upgrades after 3 uses, a stored total of 5 leaves 2
    // uses on the second.
    for (int use = 0; use < _totalUseNum; ++use) useBomb(true);
    _isUsingBomb = false;
}

Bomb* BombControlor::getBomb(const std::string& id) const {
    const auto found = _bombs.find(id);
    return found == _bombs.end() ? nullptr : found->second.get();
}

void BombControlor::useBomb(bool replay) {
    if (!_currentBomb) return;
    if (!replay) {
        UserData* userData = UserData::getInstance();
        ++_totalUseNum;
        userData->setIntByTag(bomb_clock::kUseNumKey, _totalUseNum);
        // The cooldown is the used kind's, also when this use upgrades the bomb.
        userData->setIntByTag(bomb_clock::kCoolDownKey,
                              bomb_clock::nowSeconds() + static_cast<int>(_currentBomb->getCoolTimeMax()));
    }
    _currentBomb->useBomb();
    // Reads back the deadline stored above, so a live use must write it first.
    refreshCoolTime();
    if (_currentBomb->getUseNum() >= _currentBomb->getUpdateNum() && !_currentBomb->getUpdateBomb().empty()) {
        Bomb* next = getBomb(_currentBomb->getUpdateBomb());
        if (!next) {
            engine::logWarning("prop.json: bomb \"%s\" upgrades to \"%s\", which is not a bomb",
                               _currentBomb->getID().c_str(), _currentBomb->getUpdateBomb().c_str());
            return;
        }
        _currentBomb = next;
        refreshCoolTime();
    }
}

Bomb* BombControlor::getNextBomb() const {
    if (!_currentBomb || _currentBomb->getUpdateBomb().empty()) return nullptr;
    return getBomb(_currentBomb->getUpdateBomb());
}

void BombControlor::update(float) {
    // Once the time left reaches 0, the polling stops until the next use.
    if (_currentBomb && _currentBomb->getCoolTime() > 0.0f) refreshCoolTime();
}

void BombControlor::refreshCoolTime() {
    // The use that upgrades the bomb leaves the cooldown of the kind used, which may be longer
    // than the new kind's own.
    float longest = _currentBomb->getCoolTimeMax();
    // With cooldowns of 60 before and 30 after an upgrade, a limit of 30 would make the bomb take
    // the 60-second deadline for a clock change and shorten the wait.
    for (const auto& [id, bomb] : _bombs) {
        if (bomb->getUpdateBomb() == _currentBomb->getID())
            longest = std::max(longest, bomb->getCoolTimeMax());
    }
    _currentBomb->updateCoolTime(longest);
}
