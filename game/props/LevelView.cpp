/*
 * Shows the current tool's badge and a bar of its life or charge. A tool change swaps the badge,
 * while each view update works out visibility, height, bar and blinking again. Both paths ask the
 * prop controller afresh and change nothing when there is no tool. Whether the view is blinking is
 * remembered in the bar node's name.
 */
#include "game/props/LevelView.h"

#include <limits>
#include <string>

#include "engine/action/Actions.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/base/TypedEvents.h"
#include "game/props/Prop.h"
#include "game/props/PropControlor.h"
#include "game/props/RoleControlor.h"
#include "game/world/DigWorld.h"

namespace {

engine::RepeatForever* blink() {
    return engine::RepeatForever::create(
        engine::Sequence::create({engine::FadeTo::create(0.25f, 128), engine::FadeTo::create(0.25f, 255)}));
}

}  // namespace

LevelView* LevelView::create() {
    auto* view = new LevelView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool LevelView::init() {
    if (!engine::Node::init()) return false;
    _background = engine::Sprite::create("bg_dao_ju_jin_du.png");
    addChild(_background);
    _progress = engine::ProgressTimer::create(engine::Sprite::create("img_jin_du_tiao_lv5.png"));
    _progress->setType(engine::ProgressTimer::Type::Bar);
    _progress->setMidpoint({0, 0});
    _progress->setBarChangeRate({1, 0});
    _progress->setPositionY(1);
    addChild(_progress, 1);
    _label = engine::Sprite::create("label_lv1.png");
    _label->setAnchorPoint({0.5f, 0.0f});
    _label->setPositionY(12);
    _label->setScale(0.75f);
    addChild(_label);
    events::listen(events::kBasePropChange, this, [this] { setLevel(); });
    events::listen(events::kUpdateView, this, [this] { updateProgress(); });
    return true;
}

void LevelView::setLevel() {
    const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
    if (!tool) return;
    // Only the last level of the chain wears the large top badge: a tool whose next level is
    // still to be found is not the top one, it keeps its own badge.
    const bool lastLevel = tool->getNextPropID().empty();
    _label->setTexture("label_" + (lastLevel ? std::string(kTopBadge) : tool->getID()) + ".png");
    // A pop still running from the last change would overwrite the scales set below.
    _label->stopAllActions();
    if (tool->getID() == Prop::kFirstToolID) {
        _label->setScale(0.75f);
        return;
    }
    _label->setScale(0.0f);
    _label->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, lastLevel ? 1.0f : 0.75f)));
}

void LevelView::updateProgress() {
    const Prop* tool = PropControlor::getInstance()->getCurrentBaseProp();
    if (!tool) return;
    const bool canLevelUp = tool->isNextPropEnabled();
    const float life = tool->getLife();
    const float lifeTop = static_cast<float>(tool->getLifeTop());
    std::string key = tool->getAvatar();
    float fraction = lifeTop > 0.0f ? life / lifeTop : 0.0f;
    // Overcharged, the bar measures the charge alone: life 70 with a top of 60 and a charge of 40
    // gives 10 / 40, a quarter full.
    if (canLevelUp && life > lifeTop) {
        key = tool->getNextPropID();
        const float charge = static_cast<float>(tool->getUpdatelifeTop());
        fraction = charge > 0.0f ? (life - lifeTop) / charge : 0.0f;
    }
    // An overcharged first tool is not hidden here, because its key is now the next level's id.
    if (key == Prop::kFirstToolID) {
        setVisible(false);
        return;
    }
    // A drop only delays showing; a view already visible is not hidden by it.
    if (!RoleControlor::getInstance()->isDropping()) setVisible(true);

    const bool topTool = tool->getAvatar() == "lv5";
    // Water decides the height first, whatever the tool.
    if (DigWorld::get().isInWater()) {
        setPositionY(268);
    } else {
        setPositionY(topTool ? 360.0f : 230.0f);
    }
    // A tool that wears the top avatar under another id gets a full bar, whatever its life.
    _progress->setPercentage(topTool && tool->getID() != "lv5" ? 100.0f : fraction * 100.0f);
    setBlinking(secondsBeforeFallBack(*tool) < kWarningSeconds);
}

float LevelView::secondsBeforeFallBack(const Prop& tool) {
    // Overcharged, the charge is lost once no tap came for resetTimeLimit seconds.
    if (tool.isNextPropEnabled() && tool.getLife() > static_cast<float>(tool.getLifeTop())) {
        // A limit of 5 with 2.5 already passed leaves 2.5, which is under kWarningSeconds, so the
        // view blinks.
        return tool.get_resetTimeLimit() - tool.getOverTime();
    }
    // Otherwise the tool wears out with time (taps keep it); one that does not wear never falls.
    if (tool.getTimeConsume() <= 0.0f) return std::numeric_limits<float>::infinity();
    // Life 10 at 4 per second lasts 2.5 seconds.
    return tool.getLife() / tool.getTimeConsume();
}

// Reached on each update that shows a bar, so it acts on changes only; otherwise a new fade would
// be stacked every time.
void LevelView::setBlinking(bool blinking) {
    const bool isBlinking = _progress->getName() == kBlinkName;
    if (blinking && !isBlinking) {
        engine::RepeatForever* fade = blink();
        _background->runAction(fade);
        // An action drives a single node, so the bar needs its own copy.
        _progress->runAction(fade->clone());
        _progress->setName(kBlinkName);
    } else if (!blinking && isBlinking) {
        // Ends whatever runs on these two nodes, possibly mid-fade, hence the opacity reset.
        _background->stopAllActions();
        _progress->stopAllActions();
        _background->setOpacity(255);
        _progress->setOpacity(255);
        _progress->setName("");
    }
}
