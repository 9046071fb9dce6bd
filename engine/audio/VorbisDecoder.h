// Ogg Vorbis bytes to PCM. Pure and safe on any thread. Each host links its own decoder behind
// this function: Debian's reference libvorbisfile on the desktop (vorbisfile/), the browser's own on
// the web (web/).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Data.h"

namespace engine {

enum class DecodeDepth {
    LengthOnly,  // reads the headers and the length; `samples` stays empty
    Samples,
};

// A sound is decoded whole into memory, so a damaged or hostile stream that claims (or decodes
// to) hours of sound must not take the memory with it: nothing past this many samples (all
// channels together, 64 MiB of 16-bit PCM, over six minutes of stereo at 44.1 kHz) is kept.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{1} << 25;
// Rates outside this range are no sound a device plays; a header that claims one is damaged.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 192000;

// Mono and stereo streams only. On failure (a damaged, truncated or foreign file) returns
// nothing and `error` says why in a few words; it never throws or aborts.
std::optional<PcmSound> decodeVorbis(const Data& bytes, DecodeDepth depth, std::string& error);

}  // namespace engine
