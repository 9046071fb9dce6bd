/*
 * Builds the one shared hook table on the first call, with sound and music already wired and the
 * gift dialog opener left empty for later assignment.
 */
#include "game/world/WorldHooks.h"

#include "game/audio/Music.h"
#include "game/audio/Sound.h"

WorldHooks& worldHooks() {
    static WorldHooks hooks{
        .openGiftDialog = {},
        .audio =
            {
                .playSound = [](const std::string& name) { Sound::play(name, false); },
                .playMusic = [](const std::string& name, bool loop) { Music::play(name, loop); },
                .stopMusic = [](bool release) { Music::stop(release); },
            },
    };
    return hooks;
}
