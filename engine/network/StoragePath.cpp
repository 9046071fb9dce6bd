/*
 * Reduces asset paths to one spelling and refuses those that do not name a file below the storage
 * folder. It works on the text alone and never looks at the disk; pathInsideStorage joins only a
 * path that has passed.
 */
#include "engine/network/StoragePath.h"

#include <filesystem>

namespace engine {

std::optional<std::string> normalisedAssetPath(const std::string& assetPath, std::string& why) {
    namespace fs = std::filesystem;
    if (assetPath.empty()) {
        why = "the path is empty";
        return std::nullopt;
    }
    // A backslash separates folders on Windows but is an ordinary character elsewhere.
    if (assetPath.find('\0') != std::string::npos || assetPath.find('\\') != std::string::npos) {
        why = "the path holds a backslash or a NUL byte";
        return std::nullopt;
    }
    const fs::path relative(assetPath);
    if (relative.is_absolute() || relative.has_root_path()) {
        why = "the path is absolute";
        return std::nullopt;
    }
    const fs::path normal = relative.lexically_normal();
    // Checked after normalising, when a climbing ".." can only stand in front: "a/../../x" has
    // become "../x".
    if (normal.empty() || normal == "." || *normal.begin() == "..") {
        why = "the path leaves the storage folder";
        return std::nullopt;
    }
    if (!normal.has_filename()) {
        why = "the path names a folder";
        return std::nullopt;
    }
    return normal.generic_string();
}

std::optional<std::string> pathInsideStorage(const std::string& storageFolder, const std::string& assetPath,
                                             std::string& why) {
    const std::optional<std::string> normal = normalisedAssetPath(assetPath, why);
    if (!normal) return std::nullopt;
    return (std::filesystem::path(storageFolder) / *normal).generic_string();
}

}  // namespace engine
