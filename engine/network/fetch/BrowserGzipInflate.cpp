// The web build has no zlib (Emscripten offers it only as a download). The browser serves our
// own files compressed on the wire already, so only hot-update packages arrive gzipped; they are
// refused with a clear reason and the update reports a decompression error instead of applying
// a damaged file.
#include "engine/network/GzipInflate.h"

namespace engine {

std::optional<Data> inflateGzip(const Data&, std::size_t, std::string& error) {
    error = "gzip packages cannot be unpacked in the browser build";
    return std::nullopt;
}

}  // namespace engine
