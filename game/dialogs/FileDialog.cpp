/*
 * Shows one page of text in the file layout and keeps it in the current language. setFile stores
 * the page and showPage writes it; a language change runs showPage again with the stored page.
 * init must come first, as showPage writes into the container set there.
 */
#include "game/dialogs/FileDialog.h"

#include "game/base/TypedEvents.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialogLayout.h"
#include "game/ui/DialogEffect.h"

FileDialog* FileDialog::create() { return initialised(new FileDialog()); }

bool FileDialog::init() {
    if (!StuffDialog::init()) return false;
    engine::Node* ui = file_layout::build(this, false);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    // On the text node rather than the dialog, whose exit callback the listener would replace.
    if (engine::Node* description = dialog_nodes::nodeAt(ui, "description"))
        events::listen(events::kLanguageChange, description, [this] { showPage(); });
    DialogEffect::setZoomEffect(this);
    return true;
}

void FileDialog::setFile(const std::string& page) {
    _page = page;
    showPage();
}

void FileDialog::showPage() {
    // The page may be a string key or the text itself: a key known to I18N is translated, and
    // anything else is shown as given.
    const std::string text = I18N::hasString(_page) ? I18N::getString(_page) : _page;
    dialog_nodes::setString(dialog_nodes::nodeAt(getUiContainer(), "description"), text);
    // The lines are ruled after the text is set, on every refresh, because a translation can
    // differ in length.
    file_layout::ruleLines(getUiContainer());
}
