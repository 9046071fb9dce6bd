/*
 * Turns a gift's kind and parameter into an open dialog. installGiftDialogs stores openGiftDialog
 * in the dig world's hooks; the switch there picks the dialog class, and the open template creates
 * it, puts it on show and passes the parameter in through a small callback.
 */
#include "game/dialogs/GiftDialogs.h"

#include "engine/core/Log.h"
#include "game/dialogs/BuffDialog.h"
#include "game/dialogs/FileDialog.h"
#include "game/dialogs/PropDialog.h"
#include "game/dialogs/WisdomDialog.h"
#include "game/journal/Journal.h"
#include "game/ui/DialogHelper.h"

namespace {

template <typename T, typename Fill>
void open(engine::Node* parent, Fill fill) {
    T* dialog = T::create();
    // The content is set only when open reports success, so fill never runs on a dialog that was
    // not shown.
    if (DialogHelper::open(dialog, parent)) fill(*dialog);
}

}  // namespace

void openGiftDialog(GiftDialogKind kind, const std::string& parameter, engine::Node* parent) {
    if (parent == nullptr) {
        engine::logWarning("a gift dialog needs a parent node");
        return;
    }
    switch (kind) {
        case GiftDialogKind::File:
            // Recorded before the dialog is tried, so the page is in the journal even when its
            // dialog cannot be opened.
            journal::record({JournalEntry::Kind::Page, parameter});
            open<FileDialog>(parent, [&](FileDialog& dialog) { dialog.setFile(parameter); });
            break;
        case GiftDialogKind::Prop:
            open<PropDialog>(parent, [&](PropDialog& dialog) { dialog.setProp(parameter); });
            break;
        case GiftDialogKind::Buff:
            open<BuffDialog>(parent, [&](BuffDialog& dialog) { dialog.setBuff(parameter); });
            break;
        case GiftDialogKind::Wisdom:
            journal::record({JournalEntry::Kind::Saying, parameter});
            open<WisdomDialog>(parent, [&](WisdomDialog& dialog) { dialog.setBuff(parameter); });
            break;
    }
}

void installGiftDialogs() { DigWorld::hooks().openGiftDialog = openGiftDialog; }
