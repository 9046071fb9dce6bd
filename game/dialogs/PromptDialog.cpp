/*
 * Asks a question with one or two buttons and reports the choice through a callback. open finds
 * the running scene's dialog parent and opens a new prompt there. init builds the panel in code:
 * it makes the labels and buttons first, because the panel's height and the buttons' places follow
 * from their measured sizes. Both buttons and the back key end in answer, which closes the prompt
 * and then calls back with true or false, at most once.
 */
#include "game/dialogs/PromptDialog.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/base/WinPos.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonMaker.h"
#include "game/ui/DialogEffect.h"
#include "game/ui/DialogHelper.h"
#include "game/ui/DialogStack.h"
#include "game/ui/Palette.h"
#include "game/ui/SceneNodes.h"
#include "game/ui/UIHelper.h"

namespace {

const engine::Color4B kButtonText{0xFF, 0xFF, 0xFF, 0xFF};
constexpr float kOutlineWidth = 6.0f;
constexpr float kButtonHeight = 72.0f;
constexpr float kButtonGap = 24.0f;
constexpr int kButtonTextSize = 26;

}  // namespace

PromptDialog::PromptDialog(Request request, Answered answered)
    : _request(std::move(request)), _answered(std::move(answered)) {}

PromptDialog* PromptDialog::create(Request request, Answered answered) {
    return initialised(new PromptDialog(std::move(request), std::move(answered)));
}

bool PromptDialog::open(Request request, Answered answered) {
    engine::Node* parent = scene_nodes::dialogParentOfRunningScene();
    if (parent == nullptr) {
        // With nowhere to show the prompt the callback still gets its answer, a refusal, so a
        // caller waiting for it is not left hanging.
        if (answered) answered(false);
        return false;
    }
    return DialogHelper::open(create(std::move(request), std::move(answered)), parent);
}

// `width` is an output: init needs it to place two buttons side by side.
ButtonBase* PromptDialog::makeButton(const std::string& text, const engine::Color4B& colour, bool confirming,
                                     float& width) {
    engine::Label* label = UIHelper::makeLabel(text, UIHelper::kDefaultFont, kButtonTextSize, kButtonText);
    // The text gets 24 on either side, but the button is at least 180 wide: a text of 100 gives
    // 180, one of 160 gives 208.
    const engine::Size size{std::max(180.0f, label->getContentSize().width + 48.0f), kButtonHeight};
    // The touch area is centred on the button: so is the view.
    auto* view = engine::LayerColor::create(colour, size.width, size.height);
    view->setPosition({-size.width / 2.0f, -size.height / 2.0f});
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({size.width / 2.0f, size.height / 2.0f});
    view->addChild(label);
    ButtonBase* button = ButtonMaker::makeSimpleBtn(view, size);
    width = size.width;
    button->setOnceMode(true);
    button->setCallBack([this, confirming](engine::Node*) { answer(confirming); });
    return button;
}

bool PromptDialog::init() {
    if (!Dialog::init()) return false;
    const float textWidth = kPanelWidth - 2.0f * kPadding;
    engine::Label* title = UIHelper::makeLabel(_request.title, UIHelper::kDefaultFont, kTitleSize,
                                               palette::kOutline, 0, {}, 0.0f, textWidth);
    engine::Label* message = UIHelper::makeLabel(_request.message, UIHelper::kDefaultFont, kMessageSize,
                                                 palette::kOutline, 0, {}, 0.0f, textWidth);
    float confirmWidth = 0.0f, cancelWidth = 0.0f;
    // There is always a confirming button, as an empty text becomes "OK".
    _confirmButton =
        makeButton(_request.confirm.empty() ? "OK" : _request.confirm, palette::kConfirm, true, confirmWidth);
    // An empty cancel text leaves _cancelButton null, which makes this a prompt with one button.
    if (!_request.cancel.empty())
        _cancelButton = makeButton(_request.cancel, palette::kAction, false, cancelWidth);

    // An empty title takes no room at all, not even the half padding that separates it from the
    // message.
    const float titleHeight =
        _request.title.empty() ? 0.0f : title->getContentSize().height + kPadding / 2.0f;
    // Adds up the face from top to bottom. The placement below walks down through the same
    // amounts, so a change to one needs the same change to the other.
    const float height =
        kPadding + titleHeight + message->getContentSize().height + kPadding + kButtonHeight + kPadding;
    // The outline is a larger layer behind the face, which is inset by kOutlineWidth so that 6 of
    // it shows on every side.
    auto* panel = engine::LayerColor::create(palette::kOutline, kPanelWidth + 2.0f * kOutlineWidth,
                                             height + 2.0f * kOutlineWidth);
    // The anchor has to count here, or the panel's corner rather than its middle would land on the
    // centre of the window.
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(WinPos::center());
    auto* face = engine::LayerColor::create(palette::kPanel, kPanelWidth, height);
    face->setPosition({kOutlineWidth, kOutlineWidth});
    panel->addChild(face);

    float top = height - kPadding;
    if (!_request.title.empty()) {
        title->setPosition({kPadding, top});
        face->addChild(title);
        top -= titleHeight;
    }
    message->setPosition({kPadding, top});
    face->addChild(message);

    // The confirming button on the right, as the system's dialogs have it.
    const float bottom = kPadding + kButtonHeight / 2.0f;
    // Positions are the buttons' centres, and the gap is shared by both sides of the panel's
    // middle. With the middle at 300 and both buttons 180 wide, they go to 300 - 12 - 90 = 198 and
    // 300 + 12 + 90 = 402.
    if (_cancelButton != nullptr) {
        _cancelButton->setPosition({kPanelWidth / 2.0f - kButtonGap / 2.0f - cancelWidth / 2.0f, bottom});
        _confirmButton->setPosition({kPanelWidth / 2.0f + kButtonGap / 2.0f + confirmWidth / 2.0f, bottom});
        face->addChild(_cancelButton);
    } else {
        _confirmButton->setPosition({kPanelWidth / 2.0f, bottom});
    }
    face->addChild(_confirmButton);

    addChild(panel);
    setUiContainer(panel);
    DialogEffect::setZoomEffect(this);
    return true;
}

void PromptDialog::onKeyBackTouched() {
    // The back key is a refusal even in a prompt without a cancel button, and does nothing while
    // the dialog is inactive.
    if (isActive()) answer(false);
}

void PromptDialog::answer(bool confirmed) {
    // Closed first: an answer may open the next prompt, which must land on top of the stack.
    if (DialogStack::getInstance()->top() == this) DialogStack::getInstance()->pop();
    Answered answered = std::move(_answered);
    // Cleared because a moved-from std::function may still hold something. A second answer then
    // finds nothing to call, and the first runs from the local copy, whatever it does to this
    // dialog.
    _answered = nullptr;
    if (answered) answered(confirmed);
}
