#include "game/props/Bomb.h"

#include <cmath>

#include "engine/base/Clock.h"
#include "game/data/UserData.h"
#include "game/props/PropConfig.h"

namespace bomb_clock {

int nowSeconds() { return static_cast<int>(std::floor(engine::Clock::wallSeconds())); }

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

void Bomb::updateCoolTime() {
    const int now = bomb_clock::nowSeconds();
    const int deadline = UserData::getInstance()->getIntByTag(bomb_clock::kCoolDownKey, now);
    _coolTime = static_cast<float>(deadline - now);
}
