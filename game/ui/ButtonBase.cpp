/*
 * Turns touches into clicks and keeps the button's look in step with its state. A touch passes the
 * checks in onTouchBegan(), may be cancelled in onTouchMoved(), and ends in onTouchEnded(), which
 * restores the look and, unless cancelled, runs the click. Check-box and index mode change the
 * selection at touch down, while plain mode only shows the press. _touchCancelled carries the
 * outcome between these handlers.
 */
#include "game/ui/ButtonBase.h"

#include "engine/core/RefPtr.h"
#include "engine/event/Touch.h"
#include "game/audio/Sound.h"
#include "game/base/RapidEventManager.h"
#include "game/ui/UIHelper.h"

void setAllStyleGray(engine::Node* node) {
    UIHelper::setGlprogramState(node, engine::ShaderProgram::Grayscale);
}

void setAllStyleNormal(engine::Node* node) {
    UIHelper::setGlprogramState(node, engine::ShaderProgram::Default);
}

ButtonBase* ButtonBase::create() {
    auto* button = new ButtonBase();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool ButtonBase::init() {
    if (!Widget::init()) return false;
    // Set here rather than at the field, so a sound chosen with setClickSound() has to come after
    // init().
    _clickSound = kDefaultClickSound;
    setSwallowTouches(true);
    setTouchEnabled(true);
    return true;
}

ButtonBase::~ButtonBase() = default;

void ButtonBase::setNormalView(engine::Node* view) {
    if (_normalView) removeChild(_normalView, true);
    _normalView = view;
    if (view) addChild(view);
}

void ButtonBase::setPressedView(engine::Node* view) {
    if (_pressedView) removeChild(_pressedView, true);
    _pressedView = view;
    if (view) {
        addChild(view);
        // Starts hidden, as the normal view stands for the resting state until a press or a
        // selection swaps them.
        view->setVisible(false);
    }
}

void ButtonBase::setTouchArea(const engine::Size& size, const engine::Vec2& anchor) {
    // The rectangle is in the button's own space: size 100 by 40 with anchor (0.5, 0.5) gives x
    // -50, y -20, so it is centred on the origin.
    _touchRect = engine::Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
}

void ButtonBase::setEnabled(bool enabled) {
    _enabled = enabled;
    setGrayStyle(!enabled);
}

void ButtonBase::setGrayStyle(bool gray) {
    if (gray) {
        setAllStyleGray(this);
    } else {
        setAllStyleNormal(this);
    }
}

// Selected shows the normal view and unselected the pressed one, the reverse of what showPressed()
// does for a press. It also sets _showsSelection, after which a plain press returns to this look.
void ButtonBase::setSelected(bool selected) {
    _selected = selected;
    _showsSelection = true;
    if (_pressedView) {
        if (_normalView) _normalView->setVisible(selected);
        _pressedView->setVisible(!selected);
    } else {
        setGrayStyle(!selected);
    }
}

void ButtonBase::setCheckBoxMode(bool checkBox) {
    _checkBoxMode = checkBox;
    // Applies the current selection at once, so a button not yet selected switches to its
    // unselected look as soon as the mode is set.
    setSelected(_selected);
}

void ButtonBase::setIndexMode(bool index) {
    _indexMode = index;
    setSelected(_selected);
}

void ButtonBase::appendSomething(engine::Node* node) {
    if (node == nullptr) return;
    _appendedNodes.push_back(node);
    addChild(node);
    layoutAppendedNodes();
}

// Places the nodes by their middles, so it expects them anchored at the centre horizontally.
// Scaled widths 20 and 40 give a total of 60: the first goes to 10 - 30 + 0 = -20, the second to
// 20 - 30 + 20 = 10, and the row spans -30 to 30. Only x is set; y stays as the caller left it.
void ButtonBase::layoutAppendedNodes() {
    const auto widthOf = [](const engine::Node* node) {
        return node->getContentSize().width * node->getScaleX();
    };
    float total = 0.0f;
    for (const engine::Node* node : _appendedNodes) total += widthOf(node);
    float running = 0.0f;
    for (engine::Node* node : _appendedNodes) {
        const float width = widthOf(node);
        node->setPositionX(0.5f * width - 0.5f * total + running);
        running += width;
    }
}

bool ButtonBase::hits(const engine::Vec2& nodePoint) const {
    // The radius is measured from the origin in node space, and a point exactly on the circle
    // misses.
    if (_touchRatio > 0.0f) return nodePoint.length() < _touchRatio;
    return _touchRect.containsPoint(nodePoint);
}

void ButtonBase::showPressed(bool pressed) {
    // Without a pressed view the normal one must stay visible, or the button would vanish while
    // held.
    if (!_pressedView) return;
    if (_normalView) _normalView->setVisible(!pressed);
    _pressedView->setVisible(pressed);
}

bool ButtonBase::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Returning false declines the touch, so no move or end follows for it. In once mode this
    // holds from the first completed click on.
    if (!_enabled || !isVisible() || (_onceMode && _clickedOnce)) return false;
    const engine::Vec2 location = touch->getLocation();
    if (!isClippingParentContainsPoint(location)) return false;
    _touchCancelled = false;
    if (!hits(convertToNodeSpace(location))) return false;
    if (_touchBeginEffect) _touchBeginEffect(this);
    if (_checkBoxMode) {
        setSelected(!_selected);
        return true;
    }
    if (_indexMode) {
        // A tab that is already selected declines the touch, so its callback does not run again.
        if (_selected) return false;
        setSelected(true);
        return true;
    }
    showPressed(true);
    return true;
}

void ButtonBase::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (_touchCancelled) return;
    // Measured from the starting point, not along the path: a move of (12, 16) is exactly 20 away
    // and still counts, anything further cancels.
    if (touch->getLocation().distance(touch->getStartLocation()) > kCancelDistance) {
        // Set before onTouchEnded(), which reads it to skip the click. It stays set until a new
        // touch begins, so lifting the finger later does not click either.
        _touchCancelled = true;
        onTouchEnded(touch, event);
    }
}

void ButtonBase::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    _touchCancelled = true;
    onTouchEnded(touch, event);
}

void ButtonBase::onTouchEnded(engine::Touch*, engine::Event*) {
    // The handler may close the dialog that owns the button; keep it alive to the end.
    const engine::RefPtr<ButtonBase> keepAlive(this);
    // Runs for cancelled touches too, so whatever the begin effect changed can be put back.
    if (_touchEndEffect) _touchEndEffect(this);
    if (!_checkBoxMode && !_indexMode) {
        // A tab in plain mode shows its selection with the same two views: a press that ends
        // (or is dragged away) goes back to the selection, not to the normal view.
        if (_showsSelection) {
            setSelected(_selected);
        } else {
            showPressed(false);
        }
    }
    // The tab was selected at touch down, so cancelling has to take that back: the views return to
    // the unselected look, where the pressed view is the one shown.
    if (_indexMode && _touchCancelled && _pressedView) {
        if (_normalView) _normalView->setVisible(false);
        _pressedView->setVisible(true);
        _selected = false;
    }
    if (_touchCancelled) return;
    // Recorded before the callback check, so in once mode a click uses the button up even when no
    // callback is set.
    _clickedOnce = true;
    if (!_callBack) return;
    if (!_clickSound.empty()) Sound::play(_clickSound, false);
    if (!_guideMessage.empty()) {
        // Sent from a copy, so the name stays intact if a listener changes the member during the
        // send.
        const std::string message = _guideMessage;
        sendEventByName(message);
        _guideMessage.clear();
    }
    // The handler may set another callback on this button; running a copy keeps the function alive
    // while it executes.
    const CallBack callBack = _callBack;
    callBack(this);
}
