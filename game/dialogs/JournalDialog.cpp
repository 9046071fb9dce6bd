/*
 * Lists the journal's entries as lines to tap and opens the page dialog for the one tapped. init
 * loads the layout and calls fillTitle and fillList, and a language change calls both again, so
 * the list is rebuilt from journal::entries() each time. For each entry fillList gets the words
 * from entryText, shortens them with preview and hangs the line below the one before. The page
 * dialog is opened in this dialog's parent, so the journal stays beneath it.
 */
#include "game/dialogs/JournalDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/base/TypedEvents.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialog.h"
#include "game/journal/Journal.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/ui/UIHelper.h"

namespace {

std::string entryText(const JournalEntry& entry) {
    // Pages of old maps carry their own words rather than a key.
    return I18N::hasString(entry.key) ? I18N::getString(entry.key) : entry.key;
}

// In UTF-8 the bytes that continue a character have the form 10xxxxxx. For "é", the bytes C3 A9,
// C3 & C0 is C0 and starts a character, while A9 & C0 is 80 and does not.
bool startsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

JournalDialog* JournalDialog::create() { return initialised(new JournalDialog()); }

bool JournalDialog::init() {
    if (!Dialog::init()) return false;
    _ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (_ui == nullptr) return false;
    setUiContainer(_ui);
    DialogHelper::setDialogBackBtn(
        this, convertSpriteToBtnAndSetTextWithFontStyle(dialog_nodes::nodeAt(_ui, "bgContainer/btn_fan_hui"),
                                                        I18N::getString("cancel"), "Btn"));
    DialogEffect::setZoomEffect(this);
    fillTitle();
    fillList();
    if (engine::Node* title = dialog_nodes::nodeAt(_ui, "bgContainer/title")) {
        // The listener is tied to the title, a node of this dialog's own layout, so that it goes
        // when the dialog it captures goes. Without a title the open list does not follow the
        // language.
        events::listen(events::kLanguageChange, title, [this] {
            fillTitle();
            fillList();
        });
    }
    return true;
}

void JournalDialog::fillTitle() {
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(_ui, "bgContainer/title"),
                                     I18N::getString("journal"), "dialTitle");
}

std::string JournalDialog::preview(const std::string& text, std::size_t length) {
    // Without a line break find gives npos, and substr then takes the whole text.
    const std::string line = text.substr(0, text.find('\n'));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!startsCharacter(static_cast<unsigned char>(line[i]))) continue;
        // The cut falls on the first byte of the character after the last one allowed, so no
        // character is split and a text that just fits gets no ellipsis: with a length of 3,
        // "abcd" gives "abc…" and "abc" stays as it is.
        if (characters == length) return line.substr(0, i) + "…";
        ++characters;
    }
    return line;
}

void JournalDialog::fillList() {
    auto* scrollView = dynamic_cast<engine::ScrollView*>(dialog_nodes::nodeAt(_ui, "bgContainer/scrollView"));
    if (scrollView == nullptr) return;
    scrollView->setScrollBarColor({255, 255, 255});
    engine::Node* container = scrollView->getChildByName("container");
    if (container == nullptr) return;
    // A language change fills the same container again, so the old lines have to go first.
    container->removeAllChildren();

    const std::vector<JournalEntry> found = journal::entries();
    float y = 0.0f;
    const auto addLine = [&](const std::string& text) {
        engine::Label* label = UIHelper::makeLabel(text, kFont, kFontSize, {255, 255, 255, 255}, 0,
                                                   {0, 0, 0, 255}, 0.0f, kLineWidth);
        label->setAnchorPoint({0.0f, 1.0f});
        ButtonBase* button = ButtonBase::create();
        button->setNormalView(label);
        // The touch area has the label's size and its top left anchor, so it covers the text
        // hanging below the button's position.
        button->setTouchArea(label->getContentSize(), {0.0f, 1.0f});
        button->setPosition(0.0f, y);
        container->addChild(button);
        y -= label->getContentSize().height + kLineGap;
        return button;
    };
    // The line for an empty journal gets no callback, so a tap on it opens nothing.
    if (found.empty()) addLine(I18N::getString("journalEmpty"));
    for (const JournalEntry& entry : found) {
        const std::string kind =
            I18N::getString(entry.kind == JournalEntry::Kind::Page ? "journalPage" : "saying");
        ButtonBase* button = addLine(kind + ": " + preview(entryText(entry), kPreviewLength));
        button->setName("journal " + entry.key);
        // The key is copied, as the callback outlives the list of entries. The page gets the key
        // rather than the shown words, so it can look its text up again after a language change.
        button->setCallBack([this, key = entry.key](engine::Node*) {
            FileDialog* page = FileDialog::create();
            if (DialogHelper::open(page, getParent())) page->setFile(key);
        });
    }
    const float viewHeight = scrollView->getContentSize().height;
    const float height = std::floor(-y);
    scrollView->setInnerContainerSize({kLineWidth, height});
    // A short list starts at the top of the view.
    container->setPositionY(std::max(height, viewHeight));
}
