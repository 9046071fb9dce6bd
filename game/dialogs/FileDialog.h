// The dialog of a diary page found in the ground: the page's text and a read button.
#pragma once

#include <string>

#include "game/ui/StuffDialog.h"

class FileDialog : public StuffDialog {
public:
    // Autoreleased; null when the layout is missing.
    static FileDialog* create();
    bool init() override;

    // The map item's parameter: a text key of the table, shown in the player's language (and
    // again after each language change while the page is open), or else the page's own words,
    // shown as they are (maps written before the pages had keys).
    void setFile(const std::string& page);

protected:
    FileDialog() = default;

private:
    void showPage();

    std::string _page;
};
