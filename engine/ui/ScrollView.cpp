/*
 * Scrolls an inner container behind a clipped view. The container's position is the offset of its
 * lower left corner: zero shows the bottom left of the content, and negative values bring in what
 * lies above or to the right. Touch moves shift the container and add up its travel, update turns
 * that travel into a velocity each frame, and after release the same update coasts, brakes and
 * settles the content. Position changes go through moveInner, which keeps the scroll bar and the
 * onScrolled hook in step. Callers' children are forwarded to the container, while the container
 * and the bar are direct children of the view.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/event/DrawingOrder.h"
#include "engine/event/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/NodeCloner.h"

namespace engine {

namespace {

// Inertia loses this share of its speed per second (e^-k): about half every quarter second.
constexpr float kFriction = 3.0f;
// Beyond an edge the content resists: speed dies fast and the content is pulled back.
constexpr float kEdgeBrake = 25.0f;
// Share of the overshoot taken back per second, applied frame by frame: at 60 frames a second each
// frame recovers 12 / 60 = 0.2 of what is left.
constexpr float kBounceBack = 12.0f;
// Below this speed (units per second) and within this distance of its place, motion ends.
constexpr float kRestSpeed = 5.0f;
constexpr float kRestDistance = 0.5f;
// A finger pulling past an edge moves the content by this share of its movement.
constexpr float kPullResistance = 0.5f;
constexpr float kScrollBarWidth = 6.0f;
constexpr float kScrollBarMinLength = 20.0f;

}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.0f, 0.0f});
    setClippingEnabled(true);
    _inner = retained(Widget::create());
    // With this anchor the position is the lower left corner, which minPosition and maxPosition
    // rely on.
    _inner->setAnchorPoint({0.0f, 0.0f});
    // Calls Node's version on purpose: this class's addChild would put the container into itself
    // now that _inner is set.
    Node::addChild(_inner.get(), 0);
    _scrollBar = retained(LayerColor::create(Color4B(128, 128, 128, 255), kScrollBarWidth, 0.0f));
    _scrollBar->setOpacity(180);
    // Also past the override, or the bar would scroll away with the content. The high order draws
    // it over the container.
    Node::addChild(_scrollBar.get(), 1000);
    setTouchEnabled(true);
    scheduleUpdate();
    updateScrollBar();
    return true;
}

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // The container must not be smaller than the view, so its own size is applied again against
    // the new view size. The test covers calls made before init has created it.
    if (_inner) setInnerContainerSize(_inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // Computed into a new object because setContentSize passes the container's own size by
    // reference.
    const Size inner{std::max(size.width, view.width), std::max(size.height, view.height)};
    // The distance of the inner top above the view's top stays.
    const Size& old = _inner->getContentSize();
    // Has to be read before the resize below, since old refers to the container's live size.
    // Example: view 100 high, container 300 high at -200 gives 0 (top in view); growing to 500
    // then places it at 100 + 0 - 500 = -400, still at the top.
    const float aboveTop = _inner->getPositionY() + old.height - view.height;
    _inner->setContentSize(inner);
    moveInner(clampToBounds({_inner->getPositionX(), view.height + aboveTop - inner.height}));
}

const Size& ScrollView::getInnerContainerSize() const { return _inner->getContentSize(); }

// Takes the position as given, without clamping, and leaves a running glide running.
void ScrollView::setInnerContainerPosition(const Vec2& position) { moveInner(position); }

const Vec2& ScrollView::getInnerContainerPosition() const { return _inner->getPosition(); }

void ScrollView::setScrollBarEnabled(bool enabled) {
    _scrollBarEnabled = enabled;
    updateScrollBar();
}

void ScrollView::setScrollBarColor(const Color3B& color) { _scrollBar->setColor(color); }

const Color3B& ScrollView::getScrollBarColor() const { return _scrollBar->getColor(); }

// A view 100 high over content 300 high gives -200, the position that shows the top. The cap at
// zero keeps low <= high, which std::clamp requires.
Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = _inner->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::maxPosition() const { return {0.0f, 0.0f}; }

Vec2 ScrollView::clampToBounds(const Vec2& position) const {
    const Vec2 low = minPosition();
    const Vec2 high = maxPosition();
    return {std::clamp(position.x, low.x, high.x), std::clamp(position.y, low.y, high.y)};
}

Vec2 ScrollView::limitToDirection(const Vec2& delta) const {
    switch (_direction) {
        case Direction::None:
            return {};
        case Direction::Vertical:
            return {0.0f, delta.y};
        case Direction::Horizontal:
            return {delta.x, 0.0f};
        case Direction::Both:
            return delta;
    }
    return {};
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0.0f); }

void ScrollView::jumpToBottom() { jumpToPercentVertical(100.0f); }

// Stops a running glide first, or the next update would carry the content away from the requested
// place. With low = -200, 0 percent gives -200, 25 gives -150 and 100 gives 0. The horizontal
// position stays.
void ScrollView::jumpToPercentVertical(float percent) {
    _autoScrolling = false;
    _velocity = {};
    const float low = minPosition().y;
    moveInner({_inner->getPositionX(), low - low * std::clamp(percent, 0.0f, 100.0f) / 100.0f});
}

float ScrollView::getScrolledPercentVertical() const {
    const float low = minPosition().y;
    // Content that fits has low = 0, which would be a division by zero below.
    if (low >= 0.0f) return 0.0f;
    // The inverse of jumpToPercentVertical: low = -200 and position -150 give 50 / 200 = 25
    // percent. Clamping keeps the result in range while the content is pulled past an edge.
    return std::clamp((_inner->getPositionY() - low) / -low * 100.0f, 0.0f, 100.0f);
}

bool ScrollView::isAutoScrolling() const { return _autoScrolling; }

void ScrollView::scrollByWheel(float amount) {
    if (_dragging || !_inner) return;
    _autoScrolling = false;
    _velocity = {};
    // A positive amount raises the content, showing what is below, and moves it left, showing what
    // is to the right; limitToDirection then drops the axis that does not scroll.
    moveInner(clampToBounds(_inner->getPosition() + limitToDirection({-amount, amount})));
}

bool ScrollView::scrollWheelAt(const Vec2& worldPoint, float amount) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene == nullptr) return false;
    // The last one met in drawing order is the one in front.
    ScrollView* front = nullptr;
    visitInDrawingOrder(*scene, [&](Node& node) {
        auto* view = dynamic_cast<ScrollView*>(&node);
        if (view != nullptr && view->isTouchEnabled() && view->isVisibleInTree() &&
            view->getWorldRect().containsPoint(worldPoint))
            front = view;
    });
    if (front == nullptr) return false;
    front->scrollByWheel(amount);
    // The wheel counts as used even if the view is already at its edge or held by a finger and
    // does not move.
    return true;
}

// Does not clamp, because a bounce needs positions past the edges; callers that want limits clamp
// first. The hook runs last, so it sees the new position and bar, and it runs even when the
// position is unchanged.
void ScrollView::moveInner(const Vec2& position) {
    _inner->setPosition(position);
    updateScrollBar();
    onScrolled();
}

void ScrollView::updateScrollBar() {
    if (!_scrollBar || !_inner) return;
    const Size& view = getContentSize();
    const float innerHeight = _inner->getContentSize().height;
    // The half unit of slack keeps the bar hidden when the sizes differ only by rounding.
    const bool scrollable = innerHeight > view.height + kRestDistance;
    _scrollBar->setVisible(_scrollBarEnabled && scrollable);
    if (!scrollable) return;
    // The bar takes the share of the view's height that the view takes of the content: 200 over
    // 800 gives 200 * 200 / 800 = 50. The minimum keeps it visible for very long content.
    const float length = std::max(kScrollBarMinLength, view.height * view.height / innerHeight);
    _scrollBar->changeWidthAndHeight(kScrollBarWidth, length);
    const float shown = getScrolledPercentVertical() / 100.0f;
    // The y axis points up, so the share is inverted: with 150 units of free track, 25 percent
    // scrolled places the bar at 150 * 0.75 = 112.5.
    _scrollBar->setPosition(view.width - kScrollBarWidth, (view.height - length) * (1.0f - shown));
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    _dragging = true;
    // Touching gliding content catches it: both the motion and its leftover speed end here.
    _autoScrolling = false;
    _velocity = {};
    _dragSinceFrame = {};
    _dragRaw = _inner->getPosition();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!_dragging) return;
    // Both points are converted to the view's own space, so the content keeps up with the finger
    // when the view is scaled.
    const Vec2 delta = limitToDirection(convertToNodeSpace(touch->getLocation()) -
                                        convertToNodeSpace(touch->getPreviousLocation()));
    // Where the content would be if it followed the finger exactly; past an edge it follows
    // only part of the way (bounce) or stops there.
    _dragRaw += delta;
    const Vec2 inside = clampToBounds(_dragRaw);
    // With the edge at 0 and _dragRaw at 40, the content goes to 20 with bounce and stays at 0
    // without.
    const Vec2 next = _bounce ? inside + (_dragRaw - inside) * kPullResistance : inside;
    // Adds the distance the content really moves, not the finger's, and sums it because several
    // moves can arrive within one frame. Must precede moveInner, which changes the position it is
    // measured from.
    _dragSinceFrame += next - _inner->getPosition();
    moveInner(next);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    releaseDrag();
    Widget::onTouchEnded(touch, event);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    releaseDrag();
    Widget::onTouchCancelled(touch, event);
}

void ScrollView::releaseDrag() {
    if (!_dragging) return;
    _dragging = false;
    // The velocity is the one from the last update; travel since then is not counted, and the next
    // touch clears it.
    if (!_inertia) _velocity = {};
    // Runs also without inertia, to bring content pulled past an edge back.
    _autoScrolling = true;
}

void ScrollView::update(float dt) {
    // The drag branch divides by dt.
    if (dt <= 0.0f) return;
    if (_dragging) {
        // The speed of the last frame with movement; a finger held still lets it die away.
        if (_dragSinceFrame != Vec2()) {
            _velocity = _dragSinceFrame / dt;
        } else {
            _velocity *= 0.5f;
        }
        _dragSinceFrame = {};
        return;
    }
    if (!_autoScrolling) return;
    Vec2 position = _inner->getPosition() + _velocity * dt;
    // An exponential makes the decay independent of the frame rate: two half steps slow the
    // content as much as one whole step.
    _velocity *= std::exp(-kFriction * dt);
    const Vec2 inside = clampToBounds(position);
    if (position != inside) {
        if (_bounce) {
            _velocity *= std::exp(-kEdgeBrake * dt);
            // The cap at 1 stops a long frame from throwing the content across the edge: dt = 0.1
            // would otherwise give a factor of 1.2.
            position += (inside - position) * std::min(1.0f, kBounceBack * dt);
        } else {
            position = inside;
            _velocity = {};
        }
    }
    const Vec2 target = clampToBounds(position);
    // Both conditions are needed: slow content may still be outside and have to come back, and
    // content inside may still be gliding.
    if (_velocity.length() < kRestSpeed && (target - position).length() < kRestDistance) {
        position = target;
        _velocity = {};
        _autoScrolling = false;
    }
    moveInner(position);
}

void ScrollView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ScrollView::addChild(Node* child, int localZOrder) {
    // Before init has made the container, children go to the view itself.
    if (_inner) {
        _inner->addChild(child, localZOrder);
    } else {
        Node::addChild(child, localZOrder);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Only children of the container are removed there; others, such as the bar, are left to Node.
    if (_inner && child && child->getParent() == _inner.get()) {
        _inner->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _inner->removeAllChildrenWithCleanup(cleanup); }

Node* ScrollView::getChildByName(const std::string& name) const { return _inner->getChildByName(name); }

Node* ScrollView::getChildByTag(int tag) const { return _inner->getChildByTag(tag); }

// A clone's init builds its own container and bar, so copying these two would double them.
bool ScrollView::isCloneableChild(const Node* child) const {
    return child != _inner.get() && child != _scrollBar.get();
}

void ScrollView::copySpecialProperties(const Widget& model) {
    const auto& view = static_cast<const ScrollView&>(model);
    _direction = view._direction;
    _bounce = view._bounce;
    _inertia = view._inertia;
    setScrollBarColor(view.getScrollBarColor());
    setScrollBarEnabled(view._scrollBarEnabled);
    setInnerContainerSize(view.getInnerContainerSize());
    for (const Node* child : view._inner->getChildren()) addChild(cloneNode(child), child->getLocalZOrder());
    // Comes last because setInnerContainerSize also moves the container.
    moveInner(view.getInnerContainerPosition());
}

}  // namespace engine
