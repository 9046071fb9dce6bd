// The notice that tells the player their progress is not being saved (the disk full, the folder
// read-only): a small cream panel at the top of the scene, shown once when saving starts to fail
// and gone when a save succeeds again. It catches no touch, so play goes on under it while the
// game keeps trying to save.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

class SaveFailedNotice : public engine::Node {
public:
    static constexpr const char* kTextKey = "saveFailed";
    static constexpr const char* kStyleName = "saveNotice";

    // Autoreleased; shown at once when saving is already failing.
    static SaveFailedNotice* create();
    bool init() override;

    bool isShowing() const { return _showing; }

private:
    void show();
    void hide();

    bool _showing = false;
    engine::Label* _label = nullptr;  // a child
};
