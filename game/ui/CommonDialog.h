// The base of the profile, bomb and earth dialogs: play stops while the dialog is open and goes
// on when it closes.
#pragma once

#include "game/ui/Dialog.h"

class CommonDialog : public Dialog {
public:
    bool init() override;
    // Play was paused at the start of the set-up: a dialog that never opens lets it go on.
    void onSetupFailed() override;
    // Closes the dialog (when active), then lets play go on in any case. Overrides do their own
    // work first and end by calling this.
    void onKeyBackTouched() override;

protected:
    CommonDialog() = default;

private:
    // Set when the set-up paused play that was running before.
    bool _pausedRunningPlay = false;
};
