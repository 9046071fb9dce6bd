// How to play: three paragraphs, the app version and a closing line, one below the other in a
// scroll view. Play goes on behind it.
#pragma once

#include "game/ui/Dialog.h"

class HelpDialog : public Dialog {
public:
    static constexpr const char* kLayout = "dial_help.csb";
    static constexpr const char* kFont = "mnjcy.ttf";
    static constexpr int kFontSize = 20;
    // Texts too long for the view at kFontSize shrink, one step at a time, down to this size;
    // longer ones scroll.
    static constexpr int kSmallestFontSize = 16;
    // Space below the closing line.
    static constexpr float kBottomMargin = 50.0f;
    static constexpr float kContentWidth = 380.0f;

    // Autoreleased; null when the layout is missing.
    static HelpDialog* create();
    bool init() override;

protected:
    HelpDialog() = default;

private:
    void fillTexts(engine::Node* scrollView);
};
