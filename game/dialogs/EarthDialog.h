// The planet with the damage done so far, the depth, a continue and a share button. A stage it
// has not shown yet plays once as a shake and crack before the new state settles.
#pragma once

#include <string>

#include "game/ui/CommonDialog.h"
#include "game/views/PlanetStages.h"

class EarthDialog : public CommonDialog {
public:
    static constexpr const char* kLayout = "dial_earth.csb";
    static constexpr const char* kShakeLayout = "earth_shake.csb";
    // The armatures that stand in the layout's places "earth/ani" and "explode".
    static constexpr const char* kPlanetArmature = planet_stages::kArmature;
    static constexpr const char* kExplodeArmature = "explode";
    static constexpr const char* kStepKey = "earth step";
    static constexpr const char* kShownStepKey = planet_stages::kShownStepKey;
    static constexpr int kBlackLayerAlpha = 191;
    // The slower pop-in that goes with the shake.
    static constexpr float kCrackPopInSeconds = 0.5f;

    // Autoreleased; null when the layout is missing.
    static EarthDialog* create();
    bool init() override;

    // The planet's animation of a stage: "0" followed by the step.
    static std::string stageAnimation(int step);

protected:
    EarthDialog() = default;

private:
    void playCrack(int shown, int step);
};
