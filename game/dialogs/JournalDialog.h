// The journal: the diary pages and sayings found so far, in the order found, one line each in a
// scrolling list; a tap on a line opens the page dialog with the whole text. The list follows
// the player's language while it is open.
#pragma once

#include <string>

#include "game/ui/Dialog.h"

class JournalDialog : public Dialog {
public:
    // The help dialog's frame: a title, a back button and a scroll view.
    static constexpr const char* kLayout = "dial_help.csb";
    static constexpr const char* kFont = "mnjcy.ttf";
    static constexpr int kFontSize = 22;
    static constexpr float kLineWidth = 380.0f;
    static constexpr float kLineGap = 18.0f;
    // A line shows this many characters of its text before an ellipsis.
    static constexpr std::size_t kPreviewLength = 26;

    // Autoreleased; null when the layout is missing.
    static JournalDialog* create();
    bool init() override;

    // The first line of `text`, cut to `length` characters (not bytes) with an ellipsis.
    static std::string preview(const std::string& text, std::size_t length);

protected:
    JournalDialog() = default;

private:
    void fillTitle();
    void fillList();

    engine::Node* _ui = nullptr;  // a child
};
