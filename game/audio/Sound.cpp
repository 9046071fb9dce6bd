/*
 * Forwards effect calls to the engine under a single switch. What would make sound, play and
 * resume, is refused while the switch is off; stopping, pausing, volume and preloading still go
 * through. Ids travel as plain ints, so the id returned by play() can be handed back later.
 */
#include "game/audio/Sound.h"

#include "engine/audio/AudioEngine.h"
#include "game/audio/SoundFileName.h"

namespace {

bool enabled = true;

engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }

// −1 (the "nothing played" answer) is no effect id; neither is anything else below 1.
bool isEffectId(int id) { return id > 0; }

engine::AudioEngine::EffectId effectId(int id) { return static_cast<engine::AudioEngine::EffectId>(id); }

}  // namespace

int Sound::play(const std::string& name, bool loop) {
    if (!enabled) return -1;
    return static_cast<int>(audio().playEffect(addSuffix(name), loop, 1.0f, 0.0f, 1.0f));
}

void Sound::playSe(std::string name) { play(name, false); }

void Sound::stop(int id) {
    // The -1 that play() gave while disabled ends here, so callers can pass on its result without
    // testing it.
    if (isEffectId(id)) audio().stopEffect(effectId(id));
}

void Sound::stopAll() { audio().stopAllEffects(); }

void Sound::pause(int id) {
    if (isEffectId(id)) audio().pauseEffect(effectId(id));
}

void Sound::pauseAll() { audio().pauseAllEffects(); }

void Sound::resume(int id) {
    if (enabled && isEffectId(id)) audio().resumeEffect(effectId(id));
}

void Sound::resumeAll() {
    if (enabled) audio().resumeAllEffects();
}

float Sound::getVolume() { return audio().getEffectsVolume(); }

void Sound::setVolume(float volume) { audio().setEffectsVolume(volume); }

void Sound::preload(const std::string& name) { audio().preloadEffect(addSuffix(name)); }

void Sound::unload(const std::string& name) { audio().unloadEffect(addSuffix(name)); }

void Sound::setEnable(bool enable) {
    enabled = enable;
    // Stopped rather than paused, so enabling again brings nothing back: a looping effect has to
    // be started by a new play().
    if (!enable) stopAll();
}

bool Sound::getEnable() { return enabled; }
