// The back key with nothing open: a phone's back key must not do nothing, so it asks whether to
// quit through the platform's confirmation dialog. Confirming saves and ends the game; cancelling
// plays on. An open dialog still takes the key first and closes.
#pragma once

#include <string>

#include "engine/scene/Node.h"

class QuitQuestion : public engine::Node {
public:
    // Autoreleased; listens while it is in the scene.
    static QuitQuestion* create();
    bool init() override;

    // Sends the question unless one is waiting for its answer. False when nothing was sent.
    bool ask();
    void onAnswer(const std::string& answer);
    bool isAsking() const { return _asking; }

    // Puts everything the player has on disk, waiting for it, then ends the run: for any way out
    // of the game after which the process may be gone.
    static void saveAndQuit();

private:
    bool _asking = false;
};
