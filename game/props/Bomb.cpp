#include "game/props/Bomb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Clock.h"
#include "game/data/UserData.h"
#include "game/data/WholeNumbers.h"
#include "game/props/PropConfig.h"

namespace bomb_clock {

int nowSeconds() { return whole_numbers::truncated(std::floor(engine::Clock::wallSeconds())); }

}  // namespace bomb_clock

Bomb::Bomb(std::string id) : _id(std::move(id)) {
    const rapidjson::Value* entry = prop_config::find("bombs", _id);
    if (!entry) return;
    const std::string what = "bomb " + _id;
    _name = prop_config::readString(*entry, "name", what);
    _depth = prop_config::readInt(*entry, "depth", what);
    _image = prop_config::readString(*entry, "image", what);
    _updateNum = prop_config::readInt(*entry, "updateNum", what);
    _updateBomb = prop_config::readString(*entry, "updateBomb", what);
    _coolTimeMax = static_cast<float>(prop_config::readInt(*entry, "coolTime", what));
}

void Bomb::updateCoolTime(float longestWait) {
    UserData* userData = UserData::getInstance();
    const int now = bomb_clock::nowSeconds();
    const std::int64_t deadline = userData->getIntByTag(bomb_clock::kCoolDownKey, now);
    const std::int64_t left = deadline - now;
    const auto longest = static_cast<std::int64_t>(longestWait);
    if (left > longest) {
        // No use sets a deadline further off than a full cooldown: the device clock has moved
        // back (or the save was edited). Waiting for the clock to catch up could take years, so
        // the wait starts over from now, as after a use.
        userData->setIntByTag(bomb_clock::kCoolDownKey, static_cast<int>(std::min<std::int64_t>(
                                                            now + longest, std::numeric_limits<int>::max())));
        _coolTime = static_cast<float>(longest);
        return;
    }
    _coolTime = static_cast<float>(left);
}
