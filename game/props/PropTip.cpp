/*
 * Picks a tool's tip by language and, outside Chinese, fills its two marks one after the other.
 */
#include "game/props/PropTip.h"

#include "game/data/I18N.h"
#include "game/props/Prop.h"

std::string replaceFirst(std::string text, const std::string& mark, const std::string& replacement) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), replacement);
    return text;
}

std::string getTip(const Prop* prop) {
    if (prop == nullptr) return "";
    if (I18N::getInstance()->getLanguageType() == "zh") return prop->getTip();
    std::string text = I18N::getString(prop->getTipI18n());
    // The inserted number has no "$" in it, so the next replacement can only hit a mark of the
    // text itself.
    text = replaceFirst(std::move(text), "#", std::to_string(prop->getAttackNum()));
    return replaceFirst(std::move(text), "$", std::to_string(prop->getLifeTop()));
}
