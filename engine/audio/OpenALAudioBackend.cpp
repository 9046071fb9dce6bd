/*
 * Plays decoded sounds through OpenAL, either on the default output or on a loopback device whose
 * mix is fetched with renderLoopback. Buffer and voice ids are OpenAL's own buffer and source
 * names. The sets _buffers and _voices record which names are owned, so that dead ids are ignored
 * and the destructor can free what is left. Opening fills a Device step by step and hands it to
 * the backend once its context is current, which the other OpenAL calls depend on.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// Owns the device and its context. Either may still be null, so an opening that fails halfway
// cleans up by dropping the Device.
struct OpenALAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;  // set for loopback devices only

    ~Device() {
        if (context) {
            // A context must not be current when it is destroyed, and a device cannot be closed
            // while it still has contexts, hence the order.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {

// Gives `device` a fresh context and makes it current; false (with a log line naming `what`) on failure.
bool attachContext(ALCdevice* device, const ALCint* attributes, ALCcontext*& context, const char* what) {
    // Written straight into the caller's Device, whose destructor frees the context even when
    // making it current fails.
    context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) == ALC_FALSE) {
        logWarning("AudioEngine: OpenAL %s opened but no context could be made current", what);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::openDefaultDevice() {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        logWarning("AudioEngine: no OpenAL output device opens");
        return nullptr;
    }
    if (!attachContext(device->device, nullptr, device->context, "device")) return nullptr;
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device)));
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::openLoopback(int sampleRate) {
    // Loopback is an extension, so its functions are looked up at run time instead of being
    // linked.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE) {
        logWarning("AudioEngine: this OpenAL library has no loopback devices");
        return nullptr;
    }
    auto openLoopbackDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopbackDevice || !isFormatSupported || !renderSamples) {
        logWarning("AudioEngine: the OpenAL loopback functions are missing");
        return nullptr;
    }
    auto device = std::make_unique<Device>();
    device->device = openLoopbackDevice(nullptr);
    if (!device->device ||
        isFormatSupported(device->device, sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) == ALC_FALSE) {
        logWarning("AudioEngine: no OpenAL loopback device for stereo 16-bit at %d Hz", sampleRate);
        return nullptr;
    }
    // Pairs of key and value, closed by a 0. They fix the layout renderLoopback relies on: two
    // channels of 16-bit samples.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 0};
    if (!attachContext(device->device, attributes, device->context, "loopback device")) return nullptr;
    // A set pointer is what marks this as a loopback backend for name() and renderLoopback.
    device->renderSamples = renderSamples;
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Device> device) : _device(std::move(device)) {}

OpenALAudioBackend::~OpenALAudioBackend() {
    // Sources go before buffers, as OpenAL refuses to delete a buffer that a source still holds.
    // _device is destroyed after this body, so the context still exists here.
    for (const VoiceId voice : _voices) {
        const ALuint source = voice;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (const BufferId buffer : _buffers) {
        const ALuint name = buffer;
        alDeleteBuffers(1, &name);
    }
}

const char* OpenALAudioBackend::name() const { return _device->renderSamples ? "openal-loopback" : "openal"; }

std::vector<std::int16_t> OpenALAudioBackend::renderLoopback(std::size_t frames) {
    if (!_device->renderSamples || frames == 0) return {};
    // Two samples per stereo frame: 441 frames need 882 values.
    std::vector<std::int16_t> out(frames * 2);
    _device->renderSamples(_device->device, out.data(), static_cast<ALCsizei>(frames));
    return out;
}

AudioBackend::BufferId OpenALAudioBackend::createBuffer(const PcmSound& sound) {
    // A sound decoded for its length only has no samples and gets no buffer.
    if (sound.samples.empty() || (sound.channels != 1 && sound.channels != 2)) return 0;
    // OpenAL keeps an error until it is read; clearing it first stops an older failure from being
    // blamed on this call.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
        logWarning("AudioEngine: OpenAL has no room for another sound buffer");
        return 0;
    }
    const ALenum format = sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes. OpenAL copies the
    // data, so the caller may drop its samples afterwards.
    alBufferData(buffer, format, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        logWarning("AudioEngine: OpenAL refused %zu frames of sound", sound.frames);
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffers.insert(buffer);
    return buffer;
}

void OpenALAudioBackend::destroyBuffer(BufferId buffer) {
    // An id that is unknown or already destroyed is not in the set and is ignored.
    if (_buffers.erase(buffer) == 0) return;
    const ALuint name = buffer;
    alDeleteBuffers(1, &name);
}

AudioBackend::VoiceId OpenALAudioBackend::startVoice(BufferId buffer, const VoiceSettings& settings) {
    if (!_buffers.contains(buffer)) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        logWarning("AudioEngine: every OpenAL voice is busy; a sound is skipped");
        return 0;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, settings.pitch);
    alSourcef(source, AL_GAIN, settings.gain);
    // Pan by placing the source on a unit circle around the listener, in front of it; distance
    // plays no part. OpenAL positions mono sounds only: stereo ones keep their own balance.
    const float pan = std::clamp(settings.pan, -1.0f, 1.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // The clamp keeps the root's argument from going negative. Pan 0.6 gives x 0.6 and z -0.8; pan
    // 0 lies straight ahead at z -1.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alSourcePlay(source);
    // One check covers the calls since the source was made, because OpenAL holds on to the first
    // error.
    if (alGetError() != AL_NO_ERROR) {
        logWarning("AudioEngine: OpenAL could not start a voice");
        alDeleteSources(1, &source);
        return 0;
    }
    _voices.insert(source);
    return source;
}

void OpenALAudioBackend::stopVoice(VoiceId voice) {
    // Erasing first makes a second stop of the same voice do nothing.
    if (_voices.erase(voice) == 0) return;
    const ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
}

void OpenALAudioBackend::pauseVoice(VoiceId voice) {
    if (isLiveVoice(voice)) alSourcePause(voice);
}

void OpenALAudioBackend::resumeVoice(VoiceId voice) {
    if (!isLiveVoice(voice)) return;
    // If the query fails, the value stays AL_STOPPED and nothing is played.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Playing a stopped source would start it over; only a paused one carries on.
    if (state == AL_PAUSED) alSourcePlay(voice);
}

void OpenALAudioBackend::restartVoice(VoiceId voice) {
    if (!isLiveVoice(voice)) return;
    // Playing a paused source would carry on from its position, so it is rewound first.
    alSourceRewind(voice);
    alSourcePlay(voice);
}

void OpenALAudioBackend::setVoiceGain(VoiceId voice, float gain) {
    if (isLiveVoice(voice)) alSourcef(voice, AL_GAIN, gain);
}

bool OpenALAudioBackend::isVoiceFinished(VoiceId voice) const {
    // An id that is not live counts as finished, so the engine reports its sound as Stopped.
    if (!isLiveVoice(voice)) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    // Paused sources report AL_PAUSED and looping ones do not stop by themselves, so neither
    // counts as finished.
    return state == AL_STOPPED;
}

}  // namespace engine
