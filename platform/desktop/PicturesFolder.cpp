/*
 * Settles a picture folder by trying sources in turn, the first non-empty path winning, and picks
 * an unused file name in it. A file that cannot be read counts as empty text, so the search simply
 * moves on to the next source.
 */
#include "platform/desktop/PicturesFolder.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/FileUtils.h"

namespace platform {
namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string readText(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

std::string picturesDirFromUserDirs(const std::string& text, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    std::string found;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must come first after any indentation, so a line commented out with "#" does not
        // match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // The format allows only "$HOME/..." or an absolute path, in double quotes.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            // Skips the five characters of "$HOME": with home "/home/a", "$HOME/Pics" becomes
            // "/home/a/Pics".
            value = home + value.substr(5);
        } else if (value.empty() || value.front() != '/') {
            continue;
        }
        // The loop goes on, so the last valid assignment wins.
        found = value;
    }
    // Slashes on both sides make "$HOME" and "$HOME/" compare equal.
    if (withSlash(found) == withSlash(home)) return {};
    return found;
}

std::string picturesFolder(const Environment& environment) {
    const std::string home = environment("HOME");
    if (const std::string fromEnvironment = environment("XDG_PICTURES_DIR"); !fromEnvironment.empty())
        return withSlash(fromEnvironment);
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        const std::string dir = picturesDirFromUserDirs(readText(withSlash(config) + "user-dirs.dirs"), home);
        if (!dir.empty()) return withSlash(dir);
    }
    return home.empty() ? std::string{} : withSlash(home) + "Pictures/";
}

std::string sharedPictureName(const std::string& folder) {
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    // Takes the lowest free number: with 1 and 3 present it gives 2. Nothing is created here, so
    // the name stays free until the caller writes the file.
    for (int n = 1;; ++n) {
        const std::string name = "Quarrow " + std::to_string(n) + ".png";
        if (!files->isFileExist(withSlash(folder) + name)) return name;
    }
}

}  // namespace platform
