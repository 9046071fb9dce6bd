// The web build's decoder (stb_vorbis, compiled by web/StbVorbis.c) until the browser's own
// decoder takes its place.
#include <algorithm>
#include <climits>
#include <memory>

#include "engine/audio/VorbisDecoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

struct VorbisCloser {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};
using VorbisHandle = std::unique_ptr<stb_vorbis, VorbisCloser>;

const char* describeVorbisError(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_unexpected_eof:
            return "the stream ends too early";
        case VORBIS_missing_capture_pattern:
            return "not an Ogg stream";
        case VORBIS_invalid_first_page:
        case VORBIS_invalid_setup:
            return "not a Vorbis stream";
        case VORBIS_invalid_stream_structure_version:
        case VORBIS_invalid_stream:
            return "the stream is damaged";
        default:
            return "the stream cannot be decoded";
    }
}

}  // namespace

std::optional<PcmSound> decodeVorbis(const Data& bytes, DecodeDepth depth, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    int code = 0;
    VorbisHandle vorbis(stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr));
    if (!vorbis) {
        error = describeVorbisError(code);
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2) {
        error = std::to_string(info.channels) + " channels (only mono and stereo play)";
        return std::nullopt;
    }
    if (info.sample_rate == 0) {
        error = "no sample rate";
        return std::nullopt;
    }

    PcmSound sound;
    sound.channels = info.channels;
    sound.sampleRate = static_cast<int>(info.sample_rate);
    sound.frames = stb_vorbis_stream_length_in_samples(vorbis.get());
    if (depth == DecodeDepth::LengthOnly) return sound;

    // The stated length is a hint (it may be missing or wrong in a damaged file): decode in
    // chunks until the stream ends and keep what was really there.
    constexpr std::size_t kChunkFrames = 4096;
    const auto channels = static_cast<std::size_t>(sound.channels);
    // A damaged header can claim any length: reserve no more than the bytes could plausibly hold.
    sound.samples.reserve(std::min(sound.frames * channels, bytes.size() * 64));
    std::size_t decoded = 0;
    for (;;) {
        sound.samples.resize((decoded + kChunkFrames) * channels);
        const int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), sound.channels,
                                                                 sound.samples.data() + decoded * channels,
                                                                 static_cast<int>(kChunkFrames * channels));
        if (got <= 0) break;
        decoded += static_cast<std::size_t>(got);
    }
    sound.samples.resize(decoded * channels);
    sound.samples.shrink_to_fit();
    sound.frames = decoded;
    if (decoded == 0) {
        error = "no samples could be decoded";
        return std::nullopt;
    }
    return sound;
}

}  // namespace engine
