// Small load and unload helpers: sound effects preloaded on a thread of their own, and the
// removal of sprite sheets and armatures from the engine's caches.
#pragma once

#include <string>
#include <vector>

class LoadingUtil {
public:
    LoadingUtil() = delete;

    // A detached thread with its own copy of the names preloads each effect in order, logging
    // "loading <name>" before each. Nothing waits for it.
    static void loadSounds(const std::vector<std::string>& names);
    // `path` ends in ".plist": its frames and its ".png" texture leave the caches.
    static void unloadPlist(const std::string& path);
    // Forgets "<name>.ExportJson" and unloads the sheets "<name>0.plist", "<name>1.plist", ...
    // up to the first one that does not exist (at most ten).
    static void unloadArmature(const std::string& name);
};
