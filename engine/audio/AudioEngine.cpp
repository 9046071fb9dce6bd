/*
 * Keeps the state of one music track and of the running effects, and drives a backend chosen on
 * first use. A play call resolves the file name to a path, gets a device buffer (from _music or
 * the effect cache, decoding on a miss) and starts a voice on it. Ends are found by asking, not by
 * callbacks: state queries poll the backend, and ended effects are freed when the next effect
 * starts. Voices are stopped before their buffer is destroyed. _cacheMutex guards the cache, its
 * generation and the decode depth, which preloading threads also use.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

float clampedVolume(float volume) { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f; }

// Finds, reads and decodes; on failure one log line says what could not be done to which file.
std::optional<PcmSound> loadSound(const std::string& file, const std::string& path, DecodeDepth depth,
                                  const char* action) {
    if (path.empty()) {
        logWarning("AudioEngine: cannot %s '%s': no such file", action, file.c_str());
        return std::nullopt;
    }
    const Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    std::string error;
    std::optional<PcmSound> sound = decodeVorbis(bytes, depth, error);
    if (!sound) logWarning("AudioEngine: cannot %s '%s': %s", action, file.c_str(), error.c_str());
    return sound;
}

std::string resolve(const std::string& file) { return FileUtils::getInstance()->fullPathForFilename(file); }

// clear() alone would keep the allocation. The frame count and sample rate stay, so the sound
// still knows its length.
void dropSamples(PcmSound& sound) {
    sound.samples.clear();
    sound.samples.shrink_to_fit();
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Never destroyed: a detached preloading thread may still be inside it while the process ends.
    static auto* engine = new AudioEngine();
    return engine;
}

// ---- Backend ------------------------------------------------------------------------------------

AudioBackend& AudioEngine::backend() {
    // The choice sticks: a silent fallback is kept even if a device appears later, until end() or
    // useBackend() replaces it.
    if (!_backend) {
        std::unique_ptr<AudioBackend> device =
            _openDevice ? _openDevice()
                        : std::unique_ptr<AudioBackend>(OpenALAudioBackend::openDefaultDevice());
        if (!device) {
            logWarning("AudioEngine: no sound device; sounds are silent");
            device = std::make_unique<SilentAudioBackend>();
        }
        install(std::move(device));
    }
    return *_backend;
}

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    // The old backend has to free its own voices and buffers first, because their ids mean nothing
    // to the new one.
    releaseEverything();
    install(std::move(backend));
}

void AudioEngine::useSilentBackend() { useBackend(std::make_unique<SilentAudioBackend>()); }

void AudioEngine::chooseBackend() { backend(); }

// An empty opener brings back the OpenAL default.
void AudioEngine::setDeviceOpener(DeviceOpener opener) { _openDevice = std::move(opener); }

const char* AudioEngine::getBackendName() { return backend().name(); }

void AudioEngine::install(std::unique_ptr<AudioBackend> backend) {
    // The lock makes the new depth and the trimming one step for preloading threads: a sound
    // stored before it is trimmed here, and a preload that finishes after it sees LengthOnly and
    // drops its own samples.
    std::lock_guard lock(_cacheMutex);
    _decodeDepth = backend->needsSamples() ? DecodeDepth::Samples : DecodeDepth::LengthOnly;
    // Effects preloaded before a backend was chosen were decoded whole, in case it would play
    // them; one that plays nothing needs only their lengths.
    if (_decodeDepth == DecodeDepth::LengthOnly) {
        for (auto& [path, cached] : _effectCache) dropSamples(cached.sound);
    }
    _backend = std::move(backend);
}

void AudioEngine::end() {
    releaseEverything();
    {
        std::lock_guard lock(_cacheMutex);
        // The next backend is unknown again, so preloads made before it is chosen keep their
        // samples.
        _decodeDepth = DecodeDepth::Samples;
    }
    _backend.reset();
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
}

void AudioEngine::releaseEverything() {
    if (_backend) {
        for (const auto& [id, effect] : _effects) _backend->stopVoice(effect.voice);
        if (_music.voice) _backend->stopVoice(_music.voice);
        if (_music.buffer) _backend->destroyBuffer(_music.buffer);
    }
    _effects.clear();
    _music = {};
    // Effects and music belong to the main thread; the cache is what preloading threads share.
    std::lock_guard lock(_cacheMutex);
    if (_backend) {
        for (const auto& [path, cached] : _effectCache) {
            if (cached.buffer) _backend->destroyBuffer(cached.buffer);
        }
    }
    _effectCache.clear();
    ++_cacheGeneration;
}

// ---- Background music -------------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioBackend& device = backend();
    // The voice goes first, because its buffer may be destroyed below, and even a replay of the
    // same file starts a new voice.
    if (_music.voice) device.stopVoice(_music.voice);
    _music.voice = 0;
    _music.state = PlayState::Stopped;

    const std::string path = resolve(file);
    // The loaded buffer is reused for the same resolved path only. Otherwise the old track is
    // freed before the new one loads, so a file that fails to load leaves no track at all.
    if (path.empty() || path != _music.path || !_music.buffer) {
        if (_music.buffer) device.destroyBuffer(_music.buffer);
        _music = {};
        const DecodeDepth depth = device.needsSamples() ? DecodeDepth::Samples : DecodeDepth::LengthOnly;
        const std::optional<PcmSound> sound = loadSound(file, path, depth, "play music");
        if (!sound) return;
        _music.buffer = device.createBuffer(*sound);
        if (!_music.buffer) return;
        // Set once a buffer exists, so that a failed load is tried again by the next call.
        _music.path = path;
    }
    _music.voice = device.startVoice(_music.buffer, {loop, 1.0f, 0.0f, _musicVolume});
    if (_music.voice) _music.state = PlayState::Playing;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!_backend) return;
    if (_music.voice) _backend->stopVoice(_music.voice);
    // Without releaseData the buffer and path stay, and the next play of this file skips decoding.
    _music.voice = 0;
    _music.state = PlayState::Stopped;
    if (releaseData) {
        if (_music.buffer) _backend->destroyBuffer(_music.buffer);
        _music = {};
    }
}

void AudioEngine::pauseBackgroundMusic() {
    // Asks the backend too, so a track that has run out is not marked Paused. Playing implies a
    // voice and a backend, which is why neither is checked below.
    if (getBackgroundMusicState() != PlayState::Playing) return;
    _backend->pauseVoice(_music.voice);
    _music.state = PlayState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (_music.state != PlayState::Paused) return;
    _backend->resumeVoice(_music.voice);
    _music.state = PlayState::Playing;
}

void AudioEngine::rewindBackgroundMusic() {
    // A track that has run out keeps its voice until it is stopped or replaced, which is what lets
    // it be rewound.
    if (!_music.voice) return;
    _backend->restartVoice(_music.voice);
    _music.state = PlayState::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying() const { return getBackgroundMusicState() == PlayState::Playing; }

// The stored state stays Playing when a track runs out; the end is worked out here on each query.
AudioEngine::PlayState AudioEngine::getBackgroundMusicState() const {
    if (_music.state == PlayState::Playing && _backend->isVoiceFinished(_music.voice))
        return PlayState::Stopped;
    return _music.state;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampedVolume(volume);
    if (_music.voice) _backend->setVoiceGain(_music.voice, _musicVolume);
}

// ---- Effects ------------------------------------------------------------------------------------

AudioEngine::EffectId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                              float gain) {
    AudioBackend& device = backend();
    // Gives back the voices of ended effects first, so that this one can use them.
    reapFinishedEffects();
    // An id is used up even if the sound then fails to load. When the counter wraps to 0 it moves
    // on to 1, as 0 is not a valid id.
    if (++_lastEffectId == 0) ++_lastEffectId;
    const EffectId id = _lastEffectId;

    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        logWarning("AudioEngine: pitch %g of '%s' is not above 0; playing at 1", static_cast<double>(pitch),
                   file.c_str());
        pitch = 1.0f;
    }
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    gain = clampedVolume(gain);

    const std::string path = resolve(file);
    const AudioBackend::BufferId buffer = effectBuffer(file, path);
    if (!buffer) return id;
    const AudioBackend::VoiceId voice = device.startVoice(buffer, {loop, pitch, pan, gain * _effectsVolume});
    // The effect's own gain is stored without the effects volume, so that setEffectsVolume can
    // compute the product again. Gain 0.5 at volume 0.4 is heard at 0.2.
    if (voice) _effects[id] = {voice, PlayState::Playing, gain, path};
    return id;
}

// Returns the device buffer for the path, decoding and creating it as needed, or 0 on failure. A
// backend must already be chosen; playEffect sees to that.
AudioBackend::BufferId AudioEngine::effectBuffer(const std::string& file, const std::string& path) {
    std::unique_lock lock(_cacheMutex);
    auto found = _effectCache.find(path);
    if (found == _effectCache.end()) {
        const DecodeDepth depth = _decodeDepth;
        // Decoding is slow; preloading threads may use the cache meanwhile. The generation
        // cannot change: only this thread empties the cache.
        lock.unlock();
        std::optional<PcmSound> sound = loadSound(file, path, depth, "play effect");
        if (!sound) return 0;
        lock.lock();
        // If a preload stored the same path meanwhile, try_emplace keeps and returns that entry,
        // and the sound decoded here is discarded.
        found = _effectCache.try_emplace(path, CachedEffect{std::move(*sound), 0}).first;
    }
    CachedEffect& cached = found->second;
    // Preloaded entries arrive without a buffer, and their first play creates it. If that fails,
    // the samples stay for another attempt.
    if (!cached.buffer) {
        cached.buffer = _backend->createBuffer(cached.sound);
        if (cached.buffer) dropSamples(cached.sound);
    }
    return cached.buffer;
}

void AudioEngine::preloadEffect(const std::string& file) {
    const std::string path = resolve(file);
    DecodeDepth depth;
    std::uint64_t generation;
    {
        std::lock_guard lock(_cacheMutex);
        // An empty path goes on to loadSound, which logs the missing file.
        if (!path.empty() && _effectCache.contains(path)) return;
        depth = _decodeDepth;
        generation = _cacheGeneration;
    }
    std::optional<PcmSound> sound = loadSound(file, path, depth, "preload effect");
    if (!sound) return;
    std::lock_guard lock(_cacheMutex);
    if (generation != _cacheGeneration) return;
    // A backend that plays nothing may have been chosen while this decoded.
    if (_decodeDepth == DecodeDepth::LengthOnly) dropSamples(*sound);
    // Changes nothing if another thread stored the path first, so a buffer already attached to
    // that entry is not lost.
    _effectCache.try_emplace(path, CachedEffect{std::move(*sound), 0});
}

void AudioEngine::unloadEffect(const std::string& file) {
    const std::string path = resolve(file);
    if (path.empty()) return;
    // The voices must let go of the buffer before it is destroyed.
    stopEffects(path);
    std::lock_guard lock(_cacheMutex);
    const auto found = _effectCache.find(path);
    if (found == _effectCache.end()) return;
    if (found->second.buffer && _backend) _backend->destroyBuffer(found->second.buffer);
    _effectCache.erase(found);
}

AudioEngine::PlayState AudioEngine::stateOf(const PlayingEffect& effect) const {
    if (effect.state == PlayState::Playing && _backend->isVoiceFinished(effect.voice))
        return PlayState::Stopped;
    return effect.state;
}

AudioEngine::PlayState AudioEngine::getEffectState(EffectId id) const {
    const auto found = _effects.find(id);
    return found == _effects.end() ? PlayState::Stopped : stateOf(found->second);
}

void AudioEngine::reapFinishedEffects() {
    // stopVoice is needed even for a voice that has ended, because the backend holds it until
    // then.
    std::erase_if(_effects, [this](const auto& entry) {
        if (stateOf(entry.second) != PlayState::Stopped) return false;
        _backend->stopVoice(entry.second.voice);
        return true;
    });
}

void AudioEngine::stopEffects(const std::string& path) {
    std::erase_if(_effects, [this, &path](const auto& entry) {
        if (entry.second.path != path) return false;
        _backend->stopVoice(entry.second.voice);
        return true;
    });
}

void AudioEngine::stopEffect(EffectId id) {
    const auto found = _effects.find(id);
    if (found == _effects.end()) return;
    _backend->stopVoice(found->second.voice);
    _effects.erase(found);
}

void AudioEngine::pauseEffect(EffectId id) {
    const auto found = _effects.find(id);
    // An ended effect must not become Paused: reaping would then pass it over and its voice would
    // stay taken.
    if (found == _effects.end() || stateOf(found->second) != PlayState::Playing) return;
    _backend->pauseVoice(found->second.voice);
    found->second.state = PlayState::Paused;
}

void AudioEngine::resumeEffect(EffectId id) {
    const auto found = _effects.find(id);
    if (found == _effects.end() || found->second.state != PlayState::Paused) return;
    _backend->resumeVoice(found->second.voice);
    found->second.state = PlayState::Playing;
}

void AudioEngine::stopAllEffects() {
    for (const auto& [id, effect] : _effects) _backend->stopVoice(effect.voice);
    _effects.clear();
}

void AudioEngine::pauseAllEffects() {
    // pauseEffect changes states in place and adds or removes no entry, so the loop stays valid.
    for (const auto& [id, effect] : _effects) pauseEffect(id);
}

void AudioEngine::resumeAllEffects() {
    for (const auto& [id, effect] : _effects) resumeEffect(id);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampedVolume(volume);
    // Paused effects are updated too, so they resume at the new volume. With no effects the loop
    // leaves _backend alone, which may still be null.
    for (const auto& [id, effect] : _effects)
        _backend->setVoiceGain(effect.voice, effect.gain * _effectsVolume);
}

}  // namespace engine
