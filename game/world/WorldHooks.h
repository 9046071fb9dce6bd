// The places where the dig world hands work to parts that come with their own modules: the item
// dialogs that a reached gift opens, and the world's sounds and music.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

enum class GiftDialogKind { File, Prop, Buff, Wisdom };

// `parameter` is the diary text of a file gift and the gift's name otherwise. The dialog adds
// itself to `parent` (the map view's parent) at z-order 31 and goes on the dialog stack.
using GiftDialogOpener = std::function<void(GiftDialogKind kind, const std::string& parameter, engine::Node* parent)>;

struct WorldAudio {
    std::function<void(const std::string& name)> playSound;
    std::function<void(const std::string& name, bool loop)> playMusic;
    std::function<void(bool release)> stopMusic;
};

// Empty callables are skipped: until the dialogs are installed, reaching a gift does everything
// but open one. The audio plays through the game's Sound and Music unless replaced.
struct WorldHooks {
    GiftDialogOpener openGiftDialog;
    WorldAudio audio;

    void playSound(const std::string& name) const {
        if (audio.playSound) audio.playSound(name);
    }
    void playMusic(const std::string& name, bool loop) const {
        if (audio.playMusic) audio.playMusic(name, loop);
    }
    void stopMusic(bool release) const {
        if (audio.stopMusic) audio.stopMusic(release);
    }
};

// The process-wide hooks; the game scene fills them at start, tests replace them.
WorldHooks& worldHooks();
