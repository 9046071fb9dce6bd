/*
 * Answers whether a sound would have ended by arithmetic alone, with a length for each buffer and
 * a small stopwatch for each voice. startVoice copies the length into the voice, so destroying the
 * buffer later leaves running voices as they are. Pausing folds the current stretch into
 * playedBefore and resuming opens a new one. A finished voice keeps its entry until stopVoice
 * erases it.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

#include "engine/base/Clock.h"

namespace engine {

AudioBackend::BufferId SilentAudioBackend::createBuffer(const PcmSound& sound) {
    const BufferId id = _nextBuffer++;
    _bufferSeconds[id] = sound.seconds();
    return id;
}

void SilentAudioBackend::destroyBuffer(BufferId buffer) { _bufferSeconds.erase(buffer); }

AudioBackend::VoiceId SilentAudioBackend::startVoice(BufferId buffer, const VoiceSettings& settings) {
    const auto found = _bufferSeconds.find(buffer);
    // Ids count up from 1, so 0 can't name a voice.
    if (found == _bufferSeconds.end()) return 0;
    Voice voice;
    // A 3 s sound at pitch 1.5 lasts 2 s. The floor keeps a zero or negative pitch from giving an
    // infinite or negative length.
    voice.length = found->second / std::max(settings.pitch, 1e-3f);
    voice.loop = settings.loop;
    voice.stretchStart = Clock::frameSeconds();
    const VoiceId id = _nextVoice++;
    _voices[id] = voice;
    return id;
}

void SilentAudioBackend::stopVoice(VoiceId voice) { _voices.erase(voice); }

void SilentAudioBackend::pauseVoice(VoiceId id) {
    const auto found = _voices.find(id);
    if (found == _voices.end() || found->second.paused) return;
    // Taken before paused is set: for a paused voice playedSeconds returns the old playedBefore,
    // which would lose the current stretch.
    found->second.playedBefore = playedSeconds(found->second);
    found->second.paused = true;
}

void SilentAudioBackend::resumeVoice(VoiceId id) {
    const auto found = _voices.find(id);
    if (found == _voices.end() || !found->second.paused) return;
    found->second.paused = false;
    found->second.stretchStart = Clock::frameSeconds();
}

void SilentAudioBackend::restartVoice(VoiceId id) {
    const auto found = _voices.find(id);
    if (found == _voices.end()) return;
    found->second.paused = false;
    found->second.playedBefore = 0.0;
    found->second.stretchStart = Clock::frameSeconds();
}

void SilentAudioBackend::setVoiceGain(VoiceId, float) {}

bool SilentAudioBackend::isVoiceFinished(VoiceId id) const {
    const auto found = _voices.find(id);
    if (found == _voices.end()) return true;
    return !found->second.loop && playedSeconds(found->second) >= found->second.length;
}

double SilentAudioBackend::playedSeconds(const Voice& voice) const {
    if (voice.paused) return voice.playedBefore;
    // The frame clock goes back to zero when the director is reset; time never runs backwards here.
    return voice.playedBefore + std::max(0.0, Clock::frameSeconds() - voice.stretchStart);
}

}  // namespace engine
