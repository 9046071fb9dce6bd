// What the desktop services show the player: the rewarded-video offer, two-button dialogs, the
// share notice and the leaderboards. A window implements it; HeadlessUi answers for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ConfirmRequest {
    std::string title;
    std::string message;
    std::string cancel;
    std::string confirm;
    bool operator==(const ConfirmRequest&) const = default;
};

struct BoardScore {
    std::string board;
    long long best = 0;
    bool operator==(const BoardScore&) const = default;
};

class DesktopUi {
public:
    virtual ~DesktopUi() = default;

    // Offers a video to watch or skip. False when none can be offered now. Otherwise `closed`
    // is called once, later or at once, with "completed" when the player watched to the end.
    virtual bool offerVideo(std::function<void(const std::string& result)> closed) = 0;
    // Two buttons; `answered(true)` for the confirming one, once.
    virtual void confirm(const ConfirmRequest& request, std::function<void(bool confirmed)> answered) = 0;
    // The text is to go on the clipboard; `picturePath` is where the shared picture is ("" when
    // there is none yet).
    virtual void share(const std::string& text, const std::string& picturePath) = 0;
    // Best score per board, in board-name order.
    virtual void showLeaderboards(const std::vector<BoardScore>& best) = 0;
};

}  // namespace platform
