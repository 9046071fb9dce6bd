// The dialog of a diary page found in the ground: the page's text and a read button.
#pragma once

#include <string>

#include "game/ui/StuffDialog.h"

class FileDialog : public StuffDialog {
public:
    // Autoreleased; null when the layout is missing.
    static FileDialog* create();
    bool init() override;

    // The diary text as the map gives it (not a text key).
    void setFile(const std::string& text);

protected:
    FileDialog() = default;
};
