// The dialog of a saying found in the ground: closing it, by its read button or the back key,
// starts the saying's buff.
#pragma once

#include <string>

#include "game/ui/StuffDialog.h"

class WisdomDialog : public StuffDialog {
public:
    // Autoreleased; null when the layout is missing.
    static WisdomDialog* create();
    bool init() override;

    virtual std::string getBuffID() const { return _buffID; }
    // Shows the saying of buff `id` (its text key is the id).
    void setBuff(const std::string& id);
    void onKeyBackTouched() override;

protected:
    WisdomDialog() = default;

private:
    std::string _buffID;
};
