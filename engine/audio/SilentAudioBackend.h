// The backend without a device (CI, headless runs, machines without sound): it plays nothing
// but keeps time with the frame clock, so a sound that does not loop ends after its length.
#pragma once

#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool needsSamples() const override { return false; }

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
    struct Voice {
        double length = 0.0;  // seconds at the voice's pitch
        bool loop = false;
        bool paused = false;
        // Seconds played before the current stretch, and when that stretch began (frame clock).
        double playedBefore = 0.0;
        double stretchStart = 0.0;
    };
    double playedSeconds(const Voice& voice) const;

    std::unordered_map<BufferId, double> _bufferSeconds;
    std::unordered_map<VoiceId, Voice> _voices;
    BufferId _nextBuffer = 1;
    VoiceId _nextVoice = 1;
};

}  // namespace engine
