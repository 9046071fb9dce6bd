// Unpacks gzip downloads (zlib). Pure and safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/Data.h"

namespace engine {

// The unpacked bytes of one whole gzip stream, or nothing (with `error` set) when the stream
// is damaged, incomplete, followed by other bytes, or unpacks to more than `maxBytes`.
std::optional<Data> inflateGzip(const Data& packed, std::size_t maxBytes, std::string& error);

}  // namespace engine
