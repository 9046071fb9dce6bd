// The seam between the audio engine and a sound device: buffers of decoded sound and voices that
// play them. The audio engine keeps every piece of state; a backend only does what it is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A decoded sound: interleaved signed 16-bit samples, `frames` per channel.
struct PcmSound {
    int channels = 0;
    int sampleRate = 0;
    std::size_t frames = 0;
    // Empty when only the length was wanted (see AudioBackend::needsSamples).
    std::vector<std::int16_t> samples;

    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

struct VoiceSettings {
    bool loop = false;
    // Playback speed factor, above 0 (2: an octave higher and twice as fast).
    float pitch = 1.0f;
    // -1 is left, 0 the centre, 1 right.
    float pan = 0.0f;
    // The gain the voice is heard with, 0 to 1 (the engine has already applied its volumes).
    float gain = 1.0f;
};

// Every call comes from the main thread. Ids are never 0; 0 means "none" (creation failed).
class AudioBackend {
public:
    using BufferId = std::uint32_t;
    using VoiceId = std::uint32_t;

    AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // False when the backend plays nothing and needs only the length of a sound, so that the
    // engine can skip decoding the samples.
    virtual bool needsSamples() const = 0;

    virtual BufferId createBuffer(const PcmSound& sound) = 0;
    // Every voice that played the buffer has been stopped before.
    virtual void destroyBuffer(BufferId buffer) = 0;

    // Starts playing at once.
    virtual VoiceId startVoice(BufferId buffer, const VoiceSettings& settings) = 0;
    // Ends the voice and frees it; the id is dead afterwards.
    virtual void stopVoice(VoiceId voice) = 0;
    virtual void pauseVoice(VoiceId voice) = 0;
    virtual void resumeVoice(VoiceId voice) = 0;
    // Back to the start and playing.
    virtual void restartVoice(VoiceId voice) = 0;
    virtual void setVoiceGain(VoiceId voice, float gain) = 0;
    // A voice that is not looping and has played to its end (it still needs stopVoice).
    virtual bool isVoiceFinished(VoiceId voice) const = 0;
};

}  // namespace engine
