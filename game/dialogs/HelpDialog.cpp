/*
 * Shows the how-to-play texts in a scroll view, in a font size chosen to fit them. init loads the
 * layout, dresses the title and the back button and hands the scroll view to fillTexts, which has
 * layOutTexts place the paragraphs at one size after another until they fit or the smallest size
 * is reached. The texts are read once, in init, so an open dialog keeps the language it was opened
 * in.
 */
#include "game/dialogs/HelpDialog.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/scene/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/base/DialogTextFormat.h"
#include "game/base/SdkBridge.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/dialogs/DialogNodes.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/ui/UIHelper.h"

namespace {

struct Paragraph {
    std::string text;
    float maxLineWidth;
    // Has no effect on the first paragraph, which starts at the container's origin.
    float gapAbove;
};

// Lays the texts out below each other at `fontSize`; the height they need, closing margin included.
float layOutTexts(engine::Node* container, std::span<const Paragraph> paragraphs, int fontSize) {
    engine::Label* previous = nullptr;
    for (const Paragraph& paragraph : paragraphs) {
        engine::Label* label =
            UIHelper::makeLabel(paragraph.text, HelpDialog::kFont, fontSize, {255, 255, 255, 255}, 0,
                                {0, 0, 0, 255}, 0.0f, paragraph.maxLineWidth);
        // With the anchor at the top left, a label's y is its top edge, and the labels run from 0
        // down into negative y.
        label->setAnchorPoint({0.0f, 1.0f});
        FontStyle::setGreenColorForSpecialWords(label);
        if (previous) {
            // A label at y = 0 that is 60 high, with a gap of 16 after it, puts the next top at
            // -76.
            label->setPosition(
                previous->getPositionX(),
                previous->getPositionY() - (previous->getContentSize().height + paragraph.gapAbove));
        }
        container->addChild(label);
        previous = label;
    }
    // Needs at least one paragraph, as previous is null otherwise. The last label's y is zero or
    // negative, so subtracting it adds the depth of its top: 40 high at y = -300 gives 40 + 300 +
    // 50 = 390.
    return std::floor(previous->getContentSize().height - previous->getPositionY() +
                      HelpDialog::kBottomMargin);
}

}  // namespace

HelpDialog* HelpDialog::create() { return initialised(new HelpDialog()); }

bool HelpDialog::init() {
    if (!Dialog::init()) return false;
    engine::Node* ui = DialogHelper::createAndAddViewWithCsb(this, kLayout);
    if (ui == nullptr) return false;
    setUiContainer(ui);
    FontStyle::setStringAndFontStyle(dialog_nodes::nodeAt(ui, "bgContainer/title"),
                                     I18N::getString("howtoplay"), "dialTitle");
    DialogHelper::setDialogBackBtn(
        this, convertSpriteToBtnAndSetTextWithFontStyle(dialog_nodes::nodeAt(ui, "bgContainer/btn_fan_hui"),
                                                        I18N::getString("cancel"), "Btn"));
    DialogEffect::setZoomEffect(this);
    fillTexts(dialog_nodes::nodeAt(ui, "bgContainer/scrollView"));
    return true;
}

void HelpDialog::fillTexts(engine::Node* node) {
    auto* scrollView = dynamic_cast<engine::ScrollView*>(node);
    // A layout without the scroll view still gives a working dialog, just without texts.
    if (scrollView == nullptr) return;
    scrollView->setScrollBarColor({255, 255, 255});
    engine::Node* container = scrollView->getChildByName("container");
    if (container == nullptr) return;
    container->removeAllChildren();

    const std::string version = SDK_Call("appVersion", "");
    const Paragraph paragraphs[] = {
        {I18N::getString("teach0"), kContentWidth, 0.0f},
        {I18N::getString("teach1"), kContentWidth, 16.0f},
        {I18N::getString("teach2"), kContentWidth, 16.0f},
        {dialog_text::formatString(I18N::getString("version"), version), 300.0f, 32.0f},
        {I18N::getString("cp"), 300.0f, 16.0f},
    };
    // The texts take the font size that lets the closing line show without scrolling, down to
    // the smallest that still reads well; longer texts than that scroll.
    const float viewHeight = scrollView->getContentSize().height;
    float height = 0.0f;
    for (int fontSize = kFontSize; fontSize >= kSmallestFontSize; --fontSize) {
        // Each try starts from an empty container, because layOutTexts adds new labels and would
        // leave those of the larger size underneath.
        container->removeAllChildren();
        height = layOutTexts(container, paragraphs, fontSize);
        // The first size that fits ends the loop. When none does, the labels of size 16 stay in
        // place and height is theirs, so the view scrolls.
        if (height <= viewHeight) break;
    }
    // The labels hang down from the container's origin, which therefore goes to the top: at y =
    // 500 for texts of 390 in a view of 500, at y = 620 for texts of 620.
    scrollView->setInnerContainerSize({kContentWidth, height});
    // Texts shorter than the view start at its top, not at the height they need.
    container->setPositionY(std::max(height, viewHeight));
}
