/*
 * Records what it is shown and answers prompts before returning, so a caller's callback runs
 * inside its own call.
 */
#include "platform/desktop/HeadlessUi.h"

namespace platform {

bool HeadlessUi::offerVideo(std::function<void(const std::string& result)> closed) {
    // Counted before the availability test, so refused offers are included.
    ++videoOffers;
    if (!videoAvailable) return false;
    closed(videoResult);
    return true;
}

void HeadlessUi::confirm(const ConfirmRequest& request, std::function<void(bool confirmed)> answered) {
    confirmations.push_back(request);
    answered(confirmAnswer);
}

void HeadlessUi::share(const std::string& text, const std::string& picturePath) {
    clipboard = text;
    shares.push_back({text, picturePath});
}

void HeadlessUi::showLeaderboards(const std::vector<BoardScore>& best) { leaderboardViews.push_back(best); }

}  // namespace platform
