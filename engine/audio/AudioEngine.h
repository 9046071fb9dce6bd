// Background music and sound effects as the app plays them: one track at a time and any number
// of short effects, Ogg Vorbis files found through FileUtils, played by a device or silently.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VorbisDecoder.h"

namespace engine {

// Call from the main thread, except preloadEffect (any thread). A file that is missing or cannot
// be decoded costs one log line naming it and plays nothing; nothing here throws or crashes.
//
// The backend is chosen on first use: the default OpenAL device, or the silent backend when no
// device opens. The silent backend plays nothing but keeps every state: ids are distinct, a
// paused sound stays paused, and a sound that does not loop ends after its length in frame time.
class AudioEngine {
public:
    // Never 0, never reused. An id whose effect has ended (or never could play) stays valid:
    // calls with it do nothing and its state is Stopped.
    using EffectId = unsigned int;
    enum class PlayState { Stopped, Playing, Paused };

    static AudioEngine* getInstance();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // ---- Backend ------------------------------------------------------------------------------
    // Replaces the backend: every sound stops and every loaded sound is forgotten (they load
    // again on next use). Volumes stay. A host without sound, and tests, call useSilentBackend
    // before the first sound.
    void useBackend(std::unique_ptr<AudioBackend> backend);
    void useSilentBackend();
    // Chooses the backend now if none is chosen yet. A host calls it before preloading, so that
    // without a device only the sounds' lengths are decoded (preloads made before the choice
    // decode the samples too, in case the device plays them).
    void chooseBackend();
    // How that choice opens a device: OpenAL's default output unless set; null when none opens
    // (the silent backend is used then). Takes effect at the next choice.
    using DeviceOpener = std::function<std::unique_ptr<AudioBackend>()>;
    void setDeviceOpener(DeviceOpener opener);
    // Chooses the backend if none is chosen yet.
    const char* getBackendName();
    // Stops and frees everything, closes the device and sets both volumes back to 1; the next
    // call chooses a backend again. Hosts call it when the app ends.
    void end();

    // ---- Background music ---------------------------------------------------------------------
    // Replaces the track that plays (the same file plays again from its start). Decoded whole
    // and kept until another track plays or the music is stopped with releaseData.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    // A paused track goes on where it stopped; a stopped one stays stopped.
    void resumeBackgroundMusic();
    // The current track (playing, paused or played to its end) plays again from its start.
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    PlayState getBackgroundMusicState() const;
    // 0 to 1 (values outside are clamped), 1 at start.
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // ---- Effects ------------------------------------------------------------------------------
    // `pitch` is a speed factor above 0, `pan` -1 (left) to 1 (right), `gain` 0 to 1, heard
    // multiplied by the effects volume. Loads the file first unless it is preloaded.
    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(EffectId id);
    void pauseEffect(EffectId id);
    void resumeEffect(EffectId id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    PlayState getEffectState(EffectId id) const;
    // 0 to 1 (values outside are clamped), 1 at start; applies to effects already playing.
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    // Decodes the file into the effect cache. Safe from any thread: it touches no device.
    void preloadEffect(const std::string& file);
    // Stops the effects that play the file and frees its decoded sound.
    void unloadEffect(const std::string& file);

private:
    AudioEngine() = default;
    ~AudioEngine() = default;

    struct CachedEffect {
        PcmSound sound;  // samples are dropped once the backend holds them
        AudioBackend::BufferId buffer = 0;
    };
    struct PlayingEffect {
        AudioBackend::VoiceId voice = 0;
        PlayState state = PlayState::Playing;
        float gain = 1.0f;
        std::string path;
    };
    struct Music {
        std::string path;
        AudioBackend::BufferId buffer = 0;
        AudioBackend::VoiceId voice = 0;
        PlayState state = PlayState::Stopped;
    };

    AudioBackend& backend();
    void install(std::unique_ptr<AudioBackend> backend);
    void releaseEverything();
    AudioBackend::BufferId effectBuffer(const std::string& file, const std::string& path);
    PlayState stateOf(const PlayingEffect& effect) const;
    void reapFinishedEffects();
    void stopEffects(const std::string& path);

    std::unique_ptr<AudioBackend> _backend;
    DeviceOpener _openDevice;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    Music _music;
    std::unordered_map<EffectId, PlayingEffect> _effects;
    EffectId _lastEffectId = 0;

    // The effect cache is shared with preloading threads; everything else is the main thread's.
    std::mutex _cacheMutex;
    std::unordered_map<std::string, CachedEffect> _effectCache;
    // Bumped whenever the cache is emptied, so that a preload that began before does not put
    // back a sound decoded for the previous backend.
    std::uint64_t _cacheGeneration = 0;
    DecodeDepth _decodeDepth = DecodeDepth::Samples;
};

}  // namespace engine
