// The dialog of a new tool found in the ground: its picture and description, a use button that
// closes it and a share button.
#pragma once

#include <string>

#include "game/ui/StuffDialog.h"

class PropDialog : public StuffDialog {
public:
    static constexpr const char* kFirstTouchForUpdateKey = "first touch for update";

    // Autoreleased; null when the layout is missing.
    static PropDialog* create();
    bool init() override;

    virtual std::string getBuffID() const { return _buffID; }
    // Shows tool `id`.
    void setProp(const std::string& id);
    void onKeyBackTouched() override;

protected:
    PropDialog() = default;

private:
    std::string _buffID;
};
