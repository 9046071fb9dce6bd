// Sprite frames by name, read from sprite-sheet property lists (docs/formats.md); sheets can be
// removed again by the file they came from. One per process.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet and its texture (the one the sheet names, next to the sheet; or the picture
    // of the same name with .png). Adding a sheet twice is a no-op. False, with a log line naming
    // the file, when the sheet or its texture cannot be used.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture file given, or the texture already loaded.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The sheet's text as if read from `plist` (tests, tools); with no texture, it is loaded
    // as for a file.
    bool addSpriteFramesWithText(const std::string& text, const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame (the caller decides whether to log).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    // Removes every frame the sheet added (frames added again by a later sheet stay).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;

    bool addFrames(const std::string& plist, const std::string& textureFile, Texture2D* texture);
    bool addFramesFromText(const std::string& text, const std::string& plist, const std::string& textureFile,
                           Texture2D* texture);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // Sheet file → the frames it added (compared by identity on removal).
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> _sheets;
};

}  // namespace engine
