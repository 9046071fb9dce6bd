// Ogg Vorbis in the web build: the browser's own decoder (decodeAudioData), which refuses a
// damaged file instead of crashing on it. The page decodes every sound file once before the
// game starts (engine-audio.js); here the bytes the engine read are matched to that result.
#include <climits>
#include <cstdint>
#include <string>

#include "engine/audio/VorbisDecoder.h"

extern "C" {
// Channels, sample rate and frames of the sound decoded from these bytes (1), or 0 when the
// browser decoded none from them.
int engine_web_decoded_sound(const std::uint8_t* bytes, int size, int* info);
// Its interleaved 16-bit samples, channels * frames of them.
void engine_web_copy_decoded_sound(const std::uint8_t* bytes, int size, std::int16_t* samples);
}

namespace engine {

std::optional<PcmSound> decodeVorbis(const Data& bytes, DecodeDepth depth, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    const int size = static_cast<int>(bytes.size());
    int info[3] = {};
    if (engine_web_decoded_sound(bytes.data(), size, info) == 0) {
        error = "the browser cannot decode it";
        return std::nullopt;
    }
    PcmSound sound;
    sound.channels = info[0];
    sound.sampleRate = info[1];
    sound.frames = info[2] > 0 ? static_cast<std::size_t>(info[2]) : 0;
    if (sound.channels != 1 && sound.channels != 2) {
        error = std::to_string(sound.channels) + " channels (only mono and stereo play)";
        return std::nullopt;
    }
    if (sound.sampleRate < kMinSampleRate || sound.sampleRate > kMaxSampleRate) {
        error = "an unplayable sample rate";
        return std::nullopt;
    }
    if (sound.frames == 0) {
        error = "no samples could be decoded";
        return std::nullopt;
    }
    if (sound.frames * static_cast<std::size_t>(sound.channels) > kMaxDecodedSamples) {
        error = "the sound is too long";
        return std::nullopt;
    }
    if (depth == DecodeDepth::LengthOnly) return sound;
    sound.samples.resize(sound.frames * static_cast<std::size_t>(sound.channels));
    engine_web_copy_decoded_sound(bytes.data(), size, sound.samples.data());
    return sound;
}

}  // namespace engine
