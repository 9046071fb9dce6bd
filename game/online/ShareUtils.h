// Sharing through the system share sheet: a picture in the writable folder, where the platform
// side reads it (the card of the player's dig, drawn afresh each time, or where the host cannot
// draw, the shipped picture copied once), and a text of the depth reached with the link to the
// app's store page.
#pragma once

#include <string>

#include "engine/core/Vec2.h"

class ShareUtils {
public:
    ShareUtils() = delete;

    static constexpr const char* kPictureFile = "share2.png";
    // The settings document and its key that hold the store page link.
    static constexpr const char* kSettingsFile = "share.json";
    static constexpr const char* kStoreLinkKey = "storeLink";

    // `position` (the pressed button's place) is not used.
    static void shareEarth(const engine::Vec2& position);
    // The same message whatever the tool.
    static void shareProp(const std::string& propID, const engine::Vec2& position);

    // The text that goes to the share sheet.
    static std::string shareMessage();
    // The configured store page link; "" (logged) when the settings lack it.
    static std::string storeLink();
};
