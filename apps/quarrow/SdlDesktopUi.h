// What the desktop services show the player in the window: native message boxes for the
// two-button dialogs, the video stand-in, sharing and the leaderboards.
#pragma once

#include "platform/desktop/DesktopUi.h"

class SdlDesktopUi : public platform::DesktopUi {
public:
    bool offerVideo(std::function<void(const std::string& result)> closed) override;
    void confirm(const platform::ConfirmRequest& request,
                 std::function<void(bool confirmed)> answered) override;
    void share(const std::string& text, const std::string& picturePath) override;
    void showLeaderboards(const std::vector<platform::BoardScore>& best) override;
};
