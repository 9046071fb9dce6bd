// A question or a note of the platform side, drawn by the game itself where the system has no
// message box to show it in (the desktop without one, a browser): a panel with a title, the
// text and one or two buttons. It answers exactly once: the confirming button says yes, the
// other button and the back key say no. Play goes on behind it, as behind a system dialog.
#pragma once

#include <functional>
#include <string>

#include "game/ui/Dialog.h"

class ButtonBase;

class PromptDialog : public Dialog {
public:
    struct Request {
        std::string title;
        std::string message;
        std::string confirm;
        // Empty: a note with the one button.
        std::string cancel;
    };
    using Answered = std::function<void(bool confirmed)>;

    static constexpr float kPanelWidth = 520.0f;
    static constexpr float kPadding = 30.0f;
    static constexpr int kTitleSize = 30;
    static constexpr int kMessageSize = 24;

    // Autoreleased.
    static PromptDialog* create(Request request, Answered answered);
    // Opens over the running scene's game layer; false (and the answer "no" at once) when no
    // scene runs.
    static bool open(Request request, Answered answered);

    bool init() override;
    void onKeyBackTouched() override;

    ButtonBase* getConfirmButton() const { return _confirmButton; }
    // Null for a note.
    ButtonBase* getCancelButton() const { return _cancelButton; }
    const Request& getRequest() const { return _request; }

protected:
    PromptDialog(Request request, Answered answered);

private:
    void answer(bool confirmed);
    // `width` is set to the button's.
    ButtonBase* makeButton(const std::string& text, const engine::Color4B& colour, bool confirming,
                           float& width);

    Request _request;
    Answered _answered;
    ButtonBase* _confirmButton = nullptr;
    ButtonBase* _cancelButton = nullptr;
};
