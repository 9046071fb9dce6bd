/*
 * Builds its nodes once and then follows events, asking the prop controller for the current buff
 * each time instead of keeping it. A buff change redraws the icon, tip and queue, or hides the
 * panel when no buff is left. The view update moves only the bar, and a language change rewrites
 * only the tip.
 */
#include "game/props/BuffPanel.h"

#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/base/TypedEvents.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/props/BuffIcon.h"
#include "game/props/Prop.h"
#include "game/props/PropContainer.h"
#include "game/props/PropControlor.h"
#include "game/props/PropTip.h"

namespace {

constexpr float kTipWidth = 580.0f;
constexpr int kTipFontSize = 28;
constexpr float kQueueSpacing = 50.0f;

}  // namespace

BuffPanel* BuffPanel::create() {
    auto* panel = new BuffPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool BuffPanel::init() {
    if (!engine::Node::init()) return false;
    engine::Sprite* background = engine::Sprite::create("bg_dao_ju_jin_du_02.png");
    addChild(background);
    _progress = engine::ProgressTimer::create(engine::Sprite::create("img_jin_du_tiao_02.png"));
    _progress->setType(engine::ProgressTimer::Type::Bar);
    // The bar is anchored at its right edge and changes only in width.
    _progress->setMidpoint({1, 0});
    _progress->setBarChangeRate({1, 0});
    _progress->setPositionY(1.5f);
    addChild(_progress, 1);
    _icon = engine::Sprite::create("icon_chu_tou.png");
    _icon->setAnchorPoint({0.5f, 0.32f});
    _icon->setPosition(background->getContentSize().width / 2.0f, 0);
    _icon->setScale(0.4f);
    addChild(_icon, 2);
    _tipLabel = FontStyle::createLabelWithStyle("", "B28S");
    _tipLabel->setAnchorPoint({0.5f, 0.0f});
    _tipLabel->setPosition(0, -60);
    addChild(_tipLabel);
    events::listen(events::kLanguageChange, _tipLabel, [this] { onLangChange(); });
    _queueNode = engine::Node::create();
    _queueNode->setPositionY(42);
    addChild(_queueNode);

    events::listen(events::kBuffChange, this, [this] { onBuffChange(); });
    events::listen(events::kUpdateView, this, [this] {
        const Prop* buff = propControlor().getCurrentBuffProp();
        // A life of 15 out of 60 gives 25 percent; a top of 0 is skipped to avoid dividing by it.
        if (buff && buff->getLifeTop() > 0)
            _progress->setPercentage(buff->getLife() / static_cast<float>(buff->getLifeTop()) * 100.0f);
    });
    return true;
}

void BuffPanel::setTip() {
    const Prop* buff = propControlor().getCurrentBuffProp();
    // A language change can arrive with no buff active; the old text then stays.
    if (!buff) return;
    FontStyle::setStringAndFontStyle(_tipLabel, getTip(buff), "B28S");
    FontStyle::setMaxSize(_tipLabel, kTipWidth, 0, kTipFontSize);
}

void BuffPanel::onBuffChange() {
    const Prop* buff = propControlor().getCurrentBuffProp();
    if (!buff) {
        setVisible(false);
        return;
    }
    // The entrance plays only from the hidden state, so a buff that directly follows another just
    // swaps the contents.
    if (!isVisible()) {
        setVisible(true);
        setScale(0.25f);
        // Read before the jump to mid-screen, as this is where the move must end.
        const engine::Vec2 home = getPosition();
        setPositionY(engine::Director::getInstance()->getWinSize().height / 2.0f);
        runAction(engine::Spawn::create(
            {engine::EaseBackOut::create(engine::ScaleTo::create(1.0f, 1.0f)),
             engine::EaseQuarticActionOut::create(engine::MoveTo::create(1.0f, home))}));
    }
    _icon->setTexture(getBuffIcon(buff->getID()));
    setTip();
    // Without the stop, each buff change would add another endless pulse; the opacity is reset
    // because the old one may end mid-fade.
    _tipLabel->stopAllActions();
    _tipLabel->setOpacity(255);
    _tipLabel->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(0.5f, 76), engine::FadeTo::create(0.5f, 255)})));

    _queueNode->removeAllChildren();
    const PropContainer* queue = propControlor().getContainer(Prop::kBuffType);
    std::vector<const Prop*> waiting;
    if (queue) {
        // Entry 0 is left out, so just the buffs behind it get a small icon.
        for (std::size_t i = 1; i < queue->size(); ++i) waiting.push_back(queue->getProps()[i].get());
    }
    // Centres the row, 25 being half of kQueueSpacing: three icons stand at 50, 0 and -50, the
    // earliest in the queue on the right.
    const float first = 25.0f * static_cast<float>(static_cast<int>(waiting.size()) - 1);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        engine::Sprite* small = engine::Sprite::create(getBuffIcon(waiting[i]->getID()));
        small->setScale(0.2f);
        small->setPositionX(first - kQueueSpacing * static_cast<float>(i));
        _queueNode->addChild(small);
    }
}

void BuffPanel::onLangChange() { setTip(); }
