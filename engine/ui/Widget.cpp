/*
 * Implements touch handling, clipping and copying on top of a scene node. An enabled widget owns a
 * listener that forwards to the virtual handlers: a touch is claimed at its start by visibility,
 * own rectangle and clipping ancestors, and becomes a click if it ends on the rectangle. Drawing
 * uses the same content rectangle as a scissor. Cloning builds a fresh instance and lets
 * subclasses add their part through hooks.
 */
#include "engine/ui/Widget.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/ui/NodeCloner.h"

namespace engine {

Widget* Widget::create() {
    auto* widget = new Widget();
    widget->init();
    widget->autorelease();
    return widget;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool enabled) {
    // Besides saving work, this return keeps a second enable from registering another listener
    // over the first.
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        getEventDispatcher()->removeEventListener(_touchListener.get());
        _touchListener.reset();
        return;
    }
    _touchListener = retained(EventListenerTouchOneByOne::create());
    _touchListener->setSwallowTouches(_swallowTouches);
    // The lambdas capture this and call virtual methods, so a subclass changes touch behaviour by
    // overriding, without touching the listener.
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    const Vec2 point = touch->getLocation();
    // hitTest() knows only this widget's rectangle, so the clipping test is what rejects a touch
    // on a part scrolled out of view.
    return isVisibleInTree() && hitTest(point) && isClippingParentContainsPoint(point);
}

void Widget::onTouchMoved(Touch*, Event*) {}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (_clickCallback && hitTest(touch->getLocation())) {
        // The copy keeps the function alive if the click handler installs another one while it
        // runs.
        auto callback = _clickCallback;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch*, Event*) {}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in local space makes rotation and scale count. Edges are inclusive: at width 100,
    // both x = 0 and x = 100 hit.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent, so the widget's own clipping is not asked. Plain nodes in between are
    // passed over.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

Rect Widget::getWorldRect() const {
    const Size& size = getContentSize();
    return getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_clipping || !isVisible()) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The scissor is an upright world rectangle, so a rotated widget clips to its larger bounding
    // box. Each push needs its pop, or later nodes would be cut too.
    renderer.pushScissor(getWorldRect());
    Node::visit(renderer, parentToWorld);
    renderer.popScissor();
}

Widget* Widget::clone() const {
    Widget* copy = createCloneInstance();
    copyNodeProperties(*this, *copy);
    copy->_clipping = _clipping;
    copy->_ignoreSize = _ignoreSize;
    copy->_swallowTouches = _swallowTouches;
    copy->_clickCallback = _clickCallback;
    copy->copySpecialProperties(*this);
    for (const Node* child : getChildren()) {
        // Parts that a fresh instance makes for itself must be refused here, or the copy would
        // hold them twice.
        if (isCloneableChild(child)) copy->addChild(cloneNode(child), child->getLocalZOrder());
    }
    // Comes after the flags are copied, because enabling touches hands _swallowTouches to the new
    // listener.
    if (isTouchEnabled()) copy->setTouchEnabled(true);
    return copy;
}

// A subclass that does not override this is cloned as a plain Widget.
Widget* Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copySpecialProperties(const Widget&) {}

bool Widget::isCloneableChild(const Node*) const { return true; }

}  // namespace engine
