#include "game/dialogs/FileDialog.h"

#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialogLayout.h"
#include "game/ui/DialogEffect.h"

FileDialog* FileDialog::create() { return initialised(new FileDialog()); }

bool FileDialog::init() {
    if (!StuffDialog::init()) return false;
    engine::Node* ui = file_layout::build(this, false);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    DialogEffect::setZoomEffect(this);
    return true;
}

void FileDialog::setFile(const std::string& text) {
    dialog_nodes::setString(dialog_nodes::nodeAt(getUiContainer(), "description"), text);
}
