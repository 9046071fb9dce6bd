#include "SdlDesktopUi.h"

#include <SDL.h>

#include "engine/backends/sdl/SdlHost.h"

namespace {

// The index of the button pressed (0 = the first), −1 when the box could not be shown.
int ask(const std::string& title, const std::string& text, const std::string& first,
        const std::string& second) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, second.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, first.c_str()},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                 SDL_GL_GetCurrentWindow(),
                                 title.c_str(),
                                 text.c_str(),
                                 SDL_arraysize(buttons),
                                 buttons,
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed;
}

}  // namespace

bool SdlDesktopUi::offerVideo(std::function<void(const std::string& result)> closed) {
    const int answer = ask("Video", "Watch a short video for a bomb?", "Watch", "Skip");
    closed(answer == 0 ? "completed" : "skipped");
    return true;
}

void SdlDesktopUi::confirm(const platform::ConfirmRequest& request,
                           std::function<void(bool confirmed)> answered) {
    answered(ask(request.title, request.message, request.confirm, request.cancel) == 0);
}

void SdlDesktopUi::share(const std::string& text, const std::string& picturePath) {
    engine::SdlHost::setClipboardText(text);
    std::string message = "The text is on the clipboard.";
    if (!picturePath.empty()) message += "\nThe picture is " + picturePath;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Share", message.c_str(), SDL_GL_GetCurrentWindow());
}

void SdlDesktopUi::showLeaderboards(const std::vector<platform::BoardScore>& best) {
    std::string text;
    for (const auto& score : best) text += score.board + ": " + std::to_string(score.best) + "\n";
    if (text.empty()) text = "No scores yet.";
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Leaderboards", text.c_str(),
                             SDL_GL_GetCurrentWindow());
}
