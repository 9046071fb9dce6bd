/*
 * Turns sprite-sheet property lists into frames that are looked up by name. The public ways to add
 * a sheet meet in addFramesFromText, which parses the text, settles on a texture and then
 * registers the frames whose rectangle lies inside it. Two maps share the state: one gives the
 * current frame for a name, the other remembers what each sheet added, which both stops a second
 * load and drives removal by file.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/scene/TextureCache.h"

namespace engine {
namespace {

// Keeps the slash so a name can be appended directly: "ui/menu.plist" gives "ui/", and a bare file
// name gives an empty string.
std::string folderOf(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// A dot counts only after the last slash: "ui/menu.plist" becomes "ui/menu.png", while "v1.2/menu"
// keeps its folder and becomes "v1.2/menu.png".
std::string withExtension(const std::string& file, const std::string& extension) {
    const std::size_t dot = file.find_last_of('.');
    const std::size_t slash = file.find_last_of('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? file.substr(0, dot) : file) + extension;
}

// Numbers of an array value, padded with `fallback` to `count`.
std::vector<float> numbers(const PlistValue* value, std::size_t count, float fallback) {
    std::vector<float> out(count, fallback);
    if (value == nullptr) return out;
    const auto& items = value->asArray();
    for (std::size_t i = 0; i < count && i < items.size(); ++i)
        out[i] = static_cast<float>(items[i].asNumber(fallback));
    return out;
}

// A frame reads only texels of its texture: x, y, width, height with a positive size, all inside
// (a rotated frame lies on its side in the texture).
bool insideTexture(const std::vector<float>& rect, bool rotated, const Texture2D& texture) {
    const float x = rect[0], y = rect[1];
    // A rotated 40x20 frame covers 20x40 texels, so in a texture 100 wide it fits at x = 80 but
    // not at x = 81.
    const float width = rotated ? rect[3] : rect[2];
    const float height = rotated ? rect[2] : rect[3];
    if (!(width > 0.0f && height > 0.0f && x >= 0.0f && y >= 0.0f)) return false;  // NaN fails too
    return x + width <= static_cast<float>(texture.getPixelsWide()) &&
           y + height <= static_cast<float>(texture.getPixelsHigh());
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addFrames(plist, "", nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return addFrames(plist, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // Refused here because addFrames takes a null texture to mean that the sheet's own should be
    // loaded.
    if (texture == nullptr) {
        logWarning("SpriteFrameCache: no texture given for '%s'", plist.c_str());
        return false;
    }
    return addFrames(plist, "", texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _sheets.contains(plist);
}

bool SpriteFrameCache::addFrames(const std::string& plist, const std::string& textureFile,
                                 Texture2D* texture) {
    // Tested before the file is read, so adding a loaded sheet again costs one lookup and ignores
    // the texture arguments.
    if (_sheets.contains(plist)) return true;
    const std::string text = FileUtils::getInstance()->getStringFromFile(plist);
    if (text.empty()) {
        logWarning("SpriteFrameCache: cannot find or read the sheet '%s'", plist.c_str());
        return false;
    }
    return addFramesFromText(text, plist, textureFile, texture);
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& plist,
                                               Texture2D* texture) {
    if (_sheets.contains(plist)) return true;
    return addFramesFromText(text, plist, "", texture);
}

bool SpriteFrameCache::addFramesFromText(const std::string& text, const std::string& plist,
                                         const std::string& textureFile, Texture2D* texture) {
    std::string error;
    const auto root = parsePropertyList(text, error);
    if (!root) {
        logWarning("SpriteFrameCache: '%s' is not a property list: %s", plist.c_str(), error.c_str());
        return false;
    }
    const PlistValue* frames = root->find("frames");
    if (frames == nullptr || !frames->isDict()) {
        logWarning("SpriteFrameCache: '%s' has no 'frames' dictionary", plist.c_str());
        return false;
    }
    if (texture == nullptr) {
        std::string file = textureFile;
        if (file.empty()) {
            // The file given by the caller wins, then the sheet's "texture" entry, taken relative
            // to the sheet's folder, then the sheet's own name with .png.
            const std::string named = root->string("texture");
            file = named.empty() ? withExtension(plist, ".png") : folderOf(plist) + named;
        }
        texture = TextureCache::getInstance()->addImage(file);
        if (texture == nullptr) {
            logWarning("SpriteFrameCache: the sheet '%s' has no usable texture", plist.c_str());
            return false;
        }
    }

    // Creating the entry marks the sheet as loaded, even if every frame is then skipped. It comes
    // after the checks that can fail, so a failed sheet leaves no trace and can be tried again.
    auto& added = _sheets[plist];
    for (const auto& [name, entry] : frames->asDict()) {
        const PlistValue* rectValue = entry.find("rect");
        const auto rect = numbers(rectValue, 4, 0.0f);
        const bool rotated = entry.boolean("rotated");
        if (rectValue == nullptr || !insideTexture(rect, rotated, *texture)) {
            logWarning("SpriteFrameCache: frame '%s' of '%s' has no 'rect' inside its texture; skipped",
                       name.c_str(), plist.c_str());
            continue;
        }
        const auto offset = numbers(entry.find("offset"), 2, 0.0f);
        const auto original = numbers(entry.find("original"), 2, 0.0f);
        // Without a positive original size the frame counts as untrimmed and takes the rectangle's
        // upright size.
        const Size originalSize =
            original[0] > 0 && original[1] > 0 ? Size(original[0], original[1]) : Size(rect[2], rect[3]);
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, {rect[0], rect[1], rect[2], rect[3]},
                                                            rotated, {offset[0], offset[1]}, originalSize);
        // A frame already registered under this name is replaced; the earlier sheet's list still
        // holds the old pointer, which is how removal tells the two apart.
        _frames[name] = frame;
        added.emplace_back(name, frame);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // Taking the entry out lets the sheet be added again later. If sheets A and B both define "ok"
    // and B came last, removing A leaves B's "ok" in place.
    auto sheet = _sheets.extract(plist);
    if (sheet.empty()) return;
    for (const auto& [name, frame] : sheet.mapped()) {
        auto it = _frames.find(name);
        if (it != _frames.end() && it->second.get() == frame) _frames.erase(it);
    }
}

// The sheet's record stays, so adding the same sheet again does not bring the frame back until the
// sheet itself is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

// Both maps go together: with the sheet records left behind, adding a sheet again would return
// true without adding frames.
void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _sheets.clear();
}

}  // namespace engine
