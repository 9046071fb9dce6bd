/*
 * Connects the two directions of the seam: questions and strokes from above go to the live map
 * model and game controller, while calls from the world go out through one shared set of hooks.
 */
#include "game/world/DigWorld.h"

#include <utility>

#include "game/audio/Music.h"
#include "game/audio/Sound.h"
#include "game/base/StandIn.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"

namespace {

class GameWorld final : public DigWorld {
public:
    bool isInWater() override { return mapModel().isInWater(); }
    bool isNotInDryWater() override { return mapModel().isNotInDryWater(); }
    bool getIsTouchRock() override { return mapModel().getIsTouchRock(); }
    // Goes through the controller rather than straight to the model, so the diggers' roleDig
    // follows the stroke.
    void dig(int attack) override { gameControlor().dig(attack); }
    engine::Node* getMapActionContainer() override { return gameControlor().getMapActionContainer(); }
    engine::Node* getMapView() override { return gameControlor().getMapView(); }
};

}  // namespace

DigWorld& DigWorld::get() { return standInOr<DigWorld, GameWorld>(); }

std::unique_ptr<DigWorld> DigWorld::replace(std::unique_ptr<DigWorld> world) {
    return replaceStandIn(std::move(world));
}

WorldHooks& DigWorld::hooks() {
    // Built once, on the first call; later changes through the returned reference last for the
    // process. The default peers do nothing, so callers need no null check.
    static WorldHooks hooks{
        .openGiftDialog = {},
        .audio = {
            .playSound = [](const std::string& name) { Sound::play(name, false); },
            .playMusic = [](const std::string& name, bool loop) { Music::play(name, loop); },
            .stopMusic = [](bool release) { Music::stop(release); },
        },
        .peers = std::make_shared<WorldPeers>(),
        .views = {},
    };
    return hooks;
}
