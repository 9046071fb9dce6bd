// What the platform services show a player in the browser: the page's own confirm box for the
// video offer and two-button questions, the system share sheet (navigator.share) or the
// clipboard, and an alert with the best scores.
#pragma once

#include "platform/desktop/DesktopUi.h"

namespace platform {

class BrowserUi final : public DesktopUi {
public:
    bool offerVideo(std::function<void(const std::string& result)> closed) override;
    void confirm(const ConfirmRequest& request, std::function<void(bool confirmed)> answered) override;
    void share(const std::string& text, const std::string& picturePath) override;
    void showLeaderboards(const std::vector<BoardScore>& best) override;
};

}  // namespace platform
