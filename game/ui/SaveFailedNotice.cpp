/*
 * Shows a framed notice while saving fails and fades it out when saving recovers. init subscribes
 * to both save events and also checks the present state. The _showing flag guards show and hide,
 * so repeated events change nothing. The node stays in place between showings; only its children
 * are rebuilt.
 */
#include "game/ui/SaveFailedNotice.h"

#include "engine/action/FadeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/Sequence.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/base/TypedEvents.h"
#include "game/base/WinPos.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/ui/Palette.h"

namespace {

constexpr float kOutline = 3.0f;
constexpr float kPadding = 14.0f;
constexpr float kTextWidth = 520.0f;
constexpr float kTextHeight = 80.0f;
constexpr int kTextSize = 24;
// Below the distance read-outs at the top of the HUD.
constexpr float kBelowTop = 150.0f;
constexpr float kFadeSeconds = 0.3f;

}  // namespace

SaveFailedNotice* SaveFailedNotice::create() {
    auto* notice = new SaveFailedNotice();
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    notice->autorelease();
    return notice;
}

bool SaveFailedNotice::init() {
    if (!engine::Node::init()) return false;
    // Lets one fade on the notice carry the outline, the panel and the label with it.
    setCascadeOpacityEnabled(true);
    setPosition(WinPos::byOffSet(0.5f, 1.0f, 0.0f, -kBelowTop));
    setVisible(false);
    events::listen(events::kSaveFailed, this, [this] { show(); });
    events::listen(events::kSaveRecovered, this, [this] { hide(); });
    // A failure before the scene was built has sent its event already.
    if (UserData::getInstance()->getSaveFailing()) show();
    return true;
}

void SaveFailedNotice::show() {
    if (_showing) return;
    _showing = true;
    // Built on each showing: the player may have changed the language since.
    removeAllChildren();
    _label = FontStyle::createLabelWithStyle(I18N::getString(kTextKey), kStyleName);
    FontStyle::setMaxSize(_label, kTextWidth, kTextHeight, kTextSize);
    _label->setHorizontalAlignment(engine::TextHAlign::Center);
    _label->setAnchorPoint({0.5f, 0.5f});
    // Measured after the size limits are applied, since the panel is built around the text as laid
    // out.
    const engine::Size text = _label->getContentSize();
    // A text 300 wide gives a panel of 300 + 28 = 328 and an outline of 334.
    const float width = text.width + 2 * kPadding;
    const float height = text.height + 2 * kPadding;
    auto* outline =
        engine::LayerColor::create(palette::kOutline, width + 2 * kOutline, height + 2 * kOutline);
    // A colour layer extends from its lower left corner, so it is shifted by half its size to
    // centre on the notice: for that text, x is -167 here and -164 for the panel.
    outline->setPosition(-width / 2 - kOutline, -height / 2 - kOutline);
    auto* panel = engine::LayerColor::create(palette::kPanel, width, height);
    panel->setPosition(-width / 2, -height / 2);
    // Added from back to front: the panel covers all of the outline but a rim 3 wide, and the
    // label lies on top.
    addChild(outline);
    addChild(panel);
    addChild(_label);

    // A fade-out still under way would otherwise end in its Hide and make the new notice vanish.
    stopAllActions();
    setVisible(true);
    setOpacity(0);
    runAction(engine::FadeIn::create(kFadeSeconds));
}

void SaveFailedNotice::hide() {
    if (!_showing) return;
    // Cleared at the start of the fade, not at its end, so a new failure during the fade brings
    // the notice back.
    _showing = false;
    stopAllActions();
    runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
}
