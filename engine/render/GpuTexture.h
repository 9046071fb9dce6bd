// The GPU side of a texture: which context holds it under which name, and which version of the
// pixels it has. Textures own one; the GL renderer fills it in.
#pragma once

#include <cstdint>

namespace engine {

struct GpuTexture {
    std::uint32_t name = 0;
    std::uint64_t context = 0;  // 0: not on any GPU
    std::uint64_t uploadedVersion = 0;
};

// Frees the GPU texture if the context that made it is still alive (otherwise it went with it).
void releaseGpuTexture(GpuTexture& texture);

}  // namespace engine
