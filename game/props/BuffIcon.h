// The icon picture of a buff, a tool or a saying, with a localised picture for languages other
// than Chinese where one is shipped.
#pragma once

#include <string>

// "icon_buff_wisdom.png" for sayings; else "icon_buff_<id>.png", or "icon_buff_<id>_i18n.png"
// when the language is not "zh" and that file is in the search paths.
std::string getBuffIcon(const std::string& id);
