// The bomb dialog: the bomb in use, the next level and the uses it takes to reach it, and a use
// button. The first bomb is free; every later one costs a rewarded video watched to the end.
#pragma once

#include <string>

#include "game/ui/CommonDialog.h"

class Bomb;

class BombDialog : public CommonDialog {
public:
    static constexpr const char* kLayout = "dial_bomb.csb";
    static constexpr const char* kCardLayout = "bomb_item.csb";
    static constexpr const char* kHintArmature = "ti_shi";
    // The user-data flag of the free first bomb.
    static constexpr const char* kUsedBombKey = "use bomb";

    // Autoreleased; null when the layout is missing.
    static BombDialog* create();
    bool init() override;

    // The text of the upgrade line: "levelup" with the uses left and the next bomb's name.
    static std::string upgradeText(const Bomb& current, const Bomb& next);
    // The name key of a bomb: "bomb_<id>".
    static std::string nameKey(const Bomb& bomb);

protected:
    BombDialog() = default;

private:
    void useBomb();
    void showHint(engine::Node* useButton);
    void fillCards(engine::Node* background);
};
