// What the desktop services show the player in the window: the system's message boxes for the
// two-button questions, the video stand-in, the share note and the leaderboards, and the game's
// own dialogs in their place wherever the system cannot show a box (then nothing fails silently:
// the video can be watched and the replay question answered).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/DesktopUi.h"

class SdlDesktopUi : public platform::DesktopUi {
public:
    // Shows a box with the buttons (the first one confirms) and waits: the index pressed, −1
    // when no box can be shown.
    using SystemBox = std::function<int(const std::string& title, const std::string& text,
                                        const std::vector<std::string>& buttons)>;
    // Puts text on the clipboard; false when it cannot.
    using Clipboard = std::function<bool(const std::string& text)>;

    // The SDL message box and clipboard.
    SdlDesktopUi();
    SdlDesktopUi(SystemBox box, Clipboard clipboard);

    bool offerVideo(std::function<void(const std::string& result)> closed) override;
    void confirm(const platform::ConfirmRequest& request,
                 std::function<void(bool confirmed)> answered) override;
    void share(const std::string& text, const std::string& picturePath) override;
    void showLeaderboards(const std::vector<platform::BoardScore>& best) override;

    // The texts of the prompts the game has no text keys for.
    static constexpr const char* kVideoTitle = "Video";
    static constexpr const char* kVideoText = "Watch a short video for a bomb?";
    static constexpr const char* kCopiedTitle = "Copied";
    static constexpr const char* kCopiedText = "The text is on the clipboard, ready to paste.";

private:
    // The system's box, else the game's own dialog; `answered` once, with true for `confirm`.
    void ask(const std::string& title, const std::string& text, const std::string& confirm,
             const std::string& cancel, std::function<void(bool confirmed)> answered);

    SystemBox _box;
    Clipboard _clipboard;
};
