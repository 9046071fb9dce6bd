/*
 * Picks an icon file name from an id; only the localised name is checked for existence.
 */
#include "game/props/BuffIcon.h"

#include "engine/base/FileUtils.h"
#include "game/base/DialogTextFormat.h"
#include "game/data/I18N.h"

std::string getBuffIcon(const std::string& id) {
    // Matches anywhere in the id, before the language is considered.
    if (id.find("wisdom") != std::string::npos) return "icon_buff_wisdom.png";
    const std::string plain = dialog_text::limitLength("icon_buff_" + id + ".png");
    if (I18N::getInstance()->getLanguageType() == "zh") return plain;
    const std::string localised = dialog_text::limitLength("icon_buff_" + id + "_i18n.png");
    return engine::FileUtils::getInstance()->isFileExist(localised) ? localised : plain;
}
