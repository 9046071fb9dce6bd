#include "game/props/PropSound.h"

#include <utility>

#include "game/base/StandIn.h"
#include "game/world/DigWorld.h"

namespace {

// The props sound through the same audio hooks as the dig world, so the game scene installs
// the game's sound once for both.
class WorldHookSound final : public PropSound {
public:
    void playEffect(const std::string& name) override { DigWorld::hooks().playSound(name); }
    void playMusic(const std::string& name, bool loop) override { DigWorld::hooks().playMusic(name, loop); }
    void stopMusic() override { DigWorld::hooks().stopMusic(false); }
};

}  // namespace

PropSound& PropSound::get() { return standInOr<PropSound, WorldHookSound>(); }

std::unique_ptr<PropSound> PropSound::replace(std::unique_ptr<PropSound> sound) {
    return replaceStandIn(std::move(sound));
}
