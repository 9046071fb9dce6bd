/*
 * Puts questions and notes to the player through a system message box, or through the game's own
 * dialog when the box yields no button. The public methods build their texts and pass them to
 * `ask`, which turns the pressed index into a yes or no. The box and the clipboard are replaceable
 * functions; the defaults use SDL.
 */
#include "SdlDesktopUi.h"

#include <SDL.h>

#include "engine/backends/sdl/SdlHost.h"
#include "engine/core/Log.h"
#include "game/dialogs/PromptDialog.h"

namespace {

int showSdlBox(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The id is the position in `buttons`, so reversing the order below leaves the answers
        // alone: "Watch", "Skip" is shown as Skip (1), Watch (0). The text pointers borrow from
        // `buttons`, which must live until the box closes.
        data.push_back({flags, static_cast<int>(i), buttons[i].c_str()});
    }
    // SDL lays the buttons out in the order given; the confirming one goes last, on the right.
    std::vector<SDL_MessageBoxButtonData> ordered(data.rbegin(), data.rend());
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                 SDL_GL_GetCurrentWindow(),
                                 title.c_str(),
                                 text.c_str(),
                                 static_cast<int>(ordered.size()),
                                 ordered.data(),
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        engine::logInfo("quarrow: no system message box (%s); the game asks itself", SDL_GetError());
        return -1;
    }
    return pressed;
}

}  // namespace

SdlDesktopUi::SdlDesktopUi()
    : SdlDesktopUi(showSdlBox,
                   [](const std::string& text) { return engine::SdlHost::setClipboardText(text); }) {}

// Either function may be empty: `ask` then goes straight to the game's dialog, and `share` shows
// the text in its note.
SdlDesktopUi::SdlDesktopUi(SystemBox box, Clipboard clipboard)
    : _box(std::move(box)), _clipboard(std::move(clipboard)) {}

void SdlDesktopUi::ask(const std::string& title, const std::string& text, const std::string& confirm,
                       const std::string& cancel, std::function<void(bool confirmed)> answered) {
    // The confirming button must stay first, since index 0 is what counts as yes. With an empty
    // `cancel` it is the only button, and Return and Escape both press it in the SDL box.
    std::vector<std::string> buttons{confirm};
    if (!cancel.empty()) buttons.push_back(cancel);
    // Closing the box without a button (−2 and below never come; Escape gives the last) is "no".
    if (const int pressed = _box ? _box(title, text, buttons) : -1; pressed >= 0) {
        answered(pressed == 0);
        return;
    }
    PromptDialog::open({title, text, confirm, cancel}, std::move(answered));
}

bool SdlDesktopUi::offerVideo(std::function<void(const std::string& result)> closed) {
    ask(kVideoTitle, kVideoText, "Watch", "Skip",
        [closed = std::move(closed)](bool watched) { closed(watched ? "completed" : "skipped"); });
    // With a system box `closed` has already run by now, so callers must be ready for it before
    // this returns.
    return true;
}

void SdlDesktopUi::confirm(const platform::ConfirmRequest& request,
                           std::function<void(bool confirmed)> answered) {
    ask(request.title, request.message, request.confirm.empty() ? "OK" : request.confirm, request.cancel,
        std::move(answered));
}

void SdlDesktopUi::share(const std::string& text, const std::string& picturePath) {
    std::string note = _clipboard && _clipboard(text)
                           ? kCopiedText
                           : "The clipboard cannot be reached; the text is:\n" + text;
    if (!picturePath.empty()) note += "\nThe picture is " + picturePath;
    ask(kCopiedTitle, note, "OK", "", [](bool) {});
}

void SdlDesktopUi::showLeaderboards(const std::vector<platform::BoardScore>& best) {
    std::string text;
    for (const auto& score : best) text += score.board + ": " + std::to_string(score.best) + "\n";
    if (text.empty()) text = "No scores yet.";
    ask("Leaderboards", text, "OK", "", [](bool) {});
}
