// The dialog of a buff or debuff found in the ground: closing it, by its button or the back key,
// starts the buff.
#pragma once

#include <string>

#include "game/ui/StuffDialog.h"

class BuffDialog : public StuffDialog {
public:
    // Autoreleased; null when the layout is missing.
    static BuffDialog* create();
    bool init() override;

    virtual std::string getBuffID() const { return _buffID; }
    // Shows buff `id`; a debuff ("debuff" in the id) gets the "goon" button and the debuff frame.
    void setBuff(const std::string& id);
    void onKeyBackTouched() override;

protected:
    BuffDialog() = default;

private:
    std::string _buffID;
    engine::Node* _useButtonNode = nullptr;
};
