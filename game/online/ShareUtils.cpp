/*
 * Puts a picture into the writable folder and then opens the system share sheet with a text.
 * shareEarth tries the drawn card first and falls back to the shipped picture; both use the same
 * file name, so the platform side need not know which one it gets. shareProp takes the same path.
 */
#include "game/online/ShareUtils.h"

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "game/base/DialogTextFormat.h"
#include "game/base/SdkBridge.h"
#include "game/data/I18N.h"
#include "game/data/JsonManager.h"
#include "game/online/ShareCard.h"
#include "game/world/MapControlor.h"

namespace {

// The platform side reads the picture from the writable folder; copy the shipped one there once.
void providePicture() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string target = files->getWritablePath() + ShareUtils::kPictureFile;
    // A file already under this name is kept, so the copy is made only when there is none.
    if (files->isFileExist(target)) return;
    files->writeDataToFile(files->getDataFromFile(ShareUtils::kPictureFile), target);
}

}  // namespace

std::string ShareUtils::storeLink() {
    JsonManager* store = JsonManager::getInstance();
    store->loadJson(kSettingsFile, false);
    const rapidjson::Document& settings = store->getRootNode(kSettingsFile);
    // HasMember and the lookup by key need an object, so IsObject must be tested first.
    if (settings.IsObject() && settings.HasMember(kStoreLinkKey) && settings[kStoreLinkKey].IsString())
        return settings[kStoreLinkKey].GetString();
    engine::logWarning("\"%s\" has no string \"%s\"; the share text goes without a store link", kSettingsFile,
                       kStoreLinkKey);
    return "";
}

std::string ShareUtils::shareMessage() {
    const int depth = static_cast<int>(MapControlor::getInstance()->getDigPosition()) * 10;
    // The line break is added even when the link is empty, so the text then ends with it.
    return dialog_text::formatInt(I18N::getString("nowdis"), depth) + "\n" + storeLink();
}

void ShareUtils::shareEarth(const engine::Vec2&) {
    // The card of the player's own dig where the host can draw it, else the shipped picture.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The picture has to be in place before the SDK_Call below, because the platform side reads it
    // from there.
    if (!share_card::write(share_card::currentContent(), files->getWritablePath() + kPictureFile))
        providePicture();
    SDK_Call("shareBySystem", shareMessage());
}

void ShareUtils::shareProp(const std::string&, const engine::Vec2& position) { shareEarth(position); }
