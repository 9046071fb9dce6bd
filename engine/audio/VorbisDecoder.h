// Ogg Vorbis bytes to PCM (stb_vorbis). Pure and safe on any thread.
#pragma once

#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Data.h"

namespace engine {

enum class DecodeDepth {
    LengthOnly,  // reads the headers and the length; `samples` stays empty
    Samples,
};

// Mono and stereo streams only. On failure returns nothing and `error` says why.
std::optional<PcmSound> decodeVorbis(const Data& bytes, DecodeDepth depth, std::string& error);

}  // namespace engine
