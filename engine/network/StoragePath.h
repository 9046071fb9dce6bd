// Where an asset named by a manifest may be written: only inside the storage folder.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The full path of `assetPath` below `storageFolder`, or nothing (with `why` set) when the
// asset path is empty, absolute, uses backslashes or NUL bytes, or climbs out of the folder
// ("../x", "a/../../x"). The path is taken lexically; "a/./b" and "a/../b" are fine.
std::optional<std::string> pathInsideStorage(const std::string& storageFolder, const std::string& assetPath,
                                             std::string& why);

}  // namespace engine
