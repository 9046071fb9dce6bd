// Fills the background loading queue with sprite sheets and armatures, whose textures decode
// off the engine thread.
#pragma once

#include <functional>
#include <string>

class AsyncLoader {
public:
    AsyncLoader() = delete;

    // Queues the sheet `plistPath` with its texture (the same name ending in "png"); with
    // `rgba4444` the texture is made 16-bit, and the automatic format is restored afterwards.
    static void addSprite(const std::string& plistPath, bool rgba4444);
    // The same, then registers the armature description `exportJsonPath` unless it is "". An
    // armature with several sheets is queued once per sheet, the description with the last.
    static void addArmature(const std::string& exportJsonPath, const std::string& plistPath, bool rgba4444);
    static void start(std::function<void()> onFinished);
};
