// Where an asset named by a manifest may be written: only inside the storage folder.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The one spelling of `assetPath` that names its file below the storage folder ("./a", "b/../a"
// and "a" are all "a"), or nothing (with `why` set) when the asset path is empty, absolute, uses
// backslashes or NUL bytes, names a folder, or climbs out of the folder ("../x", "a/../../x").
// The path is taken lexically. Compare asset paths only in this form.
std::optional<std::string> normalisedAssetPath(const std::string& assetPath, std::string& why);

// The full path of `assetPath` below `storageFolder`, or nothing when normalisedAssetPath refuses it.
std::optional<std::string> pathInsideStorage(const std::string& storageFolder, const std::string& assetPath,
                                             std::string& why);

}  // namespace engine
