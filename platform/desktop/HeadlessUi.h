// The player of a headless run: answers every prompt at once with a settable answer and keeps
// what it was shown, for tests and the simulator.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/DesktopUi.h"

namespace platform {

class HeadlessUi : public DesktopUi {
public:
    // The player's answers.
    bool videoAvailable = true;
    std::string videoResult = "completed";
    bool confirmAnswer = true;

    // What the player was shown, oldest first.
    int videoOffers = 0;
    std::vector<ConfirmRequest> confirmations;
    struct Share {
        std::string text;
        std::string picturePath;
        bool operator==(const Share&) const = default;
    };
    std::vector<Share> shares;
    std::string clipboard;
    std::vector<std::vector<BoardScore>> leaderboardViews;

    bool offerVideo(std::function<void(const std::string& result)> closed) override;
    void confirm(const ConfirmRequest& request, std::function<void(bool confirmed)> answered) override;
    void share(const std::string& text, const std::string& picturePath) override;
    void showLeaderboards(const std::vector<BoardScore>& best) override;
};

}  // namespace platform
