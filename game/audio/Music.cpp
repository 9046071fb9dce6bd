/*
 * Sits between callers, who use bare track names, and the engine, and remembers the switch, the
 * hold and the current name across calls. Starting, stopping, volume and pausing go to the engine
 * whatever the switch says; resume and rewind pass only when music is enabled and not held back.
 * The name outlives a pause, so it can be set while nothing sounds.
 */
#include "game/audio/Music.h"

#include "engine/audio/AudioEngine.h"
#include "game/audio/SoundFileName.h"

namespace {

struct MusicState {
    bool enabled = true;
    bool pausedAnyway = false;
    std::string current;
};

MusicState& state() {
    static MusicState instance;
    return instance;
}

engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }

}  // namespace

void Music::play(const std::string& name, bool loop) {
    if (state().enabled) {
        const bool playing = audio().isBackgroundMusicPlaying();
        if (playing && state().current == name) return;
        if (playing) stop(false);
        audio().playBackgroundMusic(addSuffix(name), loop);
    } else {
        audio().playBackgroundMusic(addSuffix(name), loop);
        audio().pauseBackgroundMusic();
    }
    // Set last, because the stop() above clears the name.
    state().current = name;
}

void Music::stop(bool release) {
    audio().stopBackgroundMusic(release);
    state().current.clear();
}

void Music::pause() { audio().pauseBackgroundMusic(); }

void Music::resume() {
    if (state().enabled && !state().pausedAnyway) audio().resumeBackgroundMusic();
}

void Music::rewind() {
    if (state().enabled && !state().pausedAnyway) {
        audio().resumeBackgroundMusic();
        audio().rewindBackgroundMusic();
    }
}

bool Music::isPlaying() { return state().enabled && audio().isBackgroundMusicPlaying(); }

float Music::getVolume() { return audio().getBackgroundMusicVolume(); }

void Music::setVolume(float volume) { audio().setBackgroundMusicVolume(volume); }

void Music::setEnable(bool enable) {
    state().enabled = enable;
    if (enable) {
        // The flag must already be set here, since rewind() tests it; while the hold is on,
        // enabling changes only the flag.
        rewind();
    } else {
        pause();
    }
}

bool Music::getEnable() { return state().enabled; }

// Stores the flag and nothing more: music that is playing goes on until pause() is called, and
// clearing the flag needs a resume() to be heard.
void Music::setPauseAnyway(bool pauseAnyway) { state().pausedAnyway = pauseAnyway; }

bool Music::getPauseAnyway() { return state().pausedAnyway; }

std::string Music::getCurrentMusic() { return state().current; }
