#include "platform/web/BrowserUi.h"

#include "platform/web/BrowserCalls.h"

namespace platform {

bool BrowserUi::offerVideo(std::function<void(const std::string& result)> closed) {
    // There is no video service in the browser: the player takes the bomb or not, as on the
    // desktop.
    const bool watch = quarrow_web_confirm("Video", "Watch a short video for a bomb?") != 0;
    closed(watch ? "completed" : "skipped");
    return true;
}

void BrowserUi::confirm(const ConfirmRequest& request, std::function<void(bool confirmed)> answered) {
    answered(quarrow_web_confirm(request.title.c_str(), request.message.c_str()) != 0);
}

void BrowserUi::share(const std::string& text, const std::string& picturePath) {
    quarrow_web_share(text.c_str(), picturePath.c_str());
}

void BrowserUi::showLeaderboards(const std::vector<BoardScore>& best) {
    std::string text;
    for (const auto& score : best) text += score.board + ": " + std::to_string(score.best) + "\n";
    if (text.empty()) text = "No scores yet.";
    quarrow_web_alert(text.c_str());
}

}  // namespace platform
