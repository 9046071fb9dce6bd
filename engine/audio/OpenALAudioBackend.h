// The device backend: OpenAL (OpenAL Soft on the desktop, Emscripten's Web Audio version on the
// web). One backend owns the process's current OpenAL context while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenALAudioBackend final : public AudioBackend {
public:
    // The system's default output device; null (with a log line) when none opens.
    static std::unique_ptr<OpenALAudioBackend> openDefaultDevice();
    // A device that mixes only when renderLoopback asks, into stereo 16-bit frames: tests hear
    // exactly what a device would play. Null when the OpenAL library cannot do it.
    static std::unique_ptr<OpenALAudioBackend> openLoopback(int sampleRate);

    ~OpenALAudioBackend() override;

    // The next `frames` frames of a loopback device, interleaved left/right; empty otherwise.
    std::vector<std::int16_t> renderLoopback(std::size_t frames);

    const char* name() const override;
    bool needsSamples() const override { return true; }

    BufferId createBuffer(const PcmSound& sound) override;
    void destroyBuffer(BufferId buffer) override;

    VoiceId startVoice(BufferId buffer, const VoiceSettings& settings) override;
    void stopVoice(VoiceId voice) override;
    void pauseVoice(VoiceId voice) override;
    void resumeVoice(VoiceId voice) override;
    void restartVoice(VoiceId voice) override;
    void setVoiceGain(VoiceId voice, float gain) override;
    bool isVoiceFinished(VoiceId voice) const override;

private:
    struct Device;
    explicit OpenALAudioBackend(std::unique_ptr<Device> device);

    bool isLiveVoice(VoiceId voice) const { return _voices.contains(voice); }

    std::unique_ptr<Device> _device;
    std::unordered_set<BufferId> _buffers;
    std::unordered_set<VoiceId> _voices;
};

}  // namespace engine
