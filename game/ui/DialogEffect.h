// Presets for the four effects of a dialog: a zoom that pops the layout in and shrinks it away,
// and none at all. Values are read from the dialog when an effect runs.
#pragma once

class Dialog;

class DialogEffect {
public:
    DialogEffect() = delete;

    // Needs the dialog's layout (its UI container); a dialog without one is left unchanged.
    static void setZoomEffect(Dialog* dialog);
    static void setNoneEffect(Dialog* dialog);

    // Seconds between a hide without effect and the dialog's removal.
    static constexpr float kNoneEffectRemoveDelay = 0.1f;
};
