/*
 * Keeps a tree of reference-counted nodes and gives each its placement, colour, lifecycle,
 * actions, timers and drawing. A parent holds one reference to each child, while the child's link
 * back holds none. Entering and leaving the scene run down the tree through the hooks, which
 * resume or pause the node's timers, actions and listeners. Transforms are computed when asked
 * for, from a matrix cached per node; displayed colour and opacity are instead pushed down to the
 * children as they change. visit sorts the children if needed and draws them around the node
 * itself.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Arrival order breaks z-order ties; one counter for the whole process keeps it monotonic.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The children as a walk found them. Each is held until the walk is over, so that a hook which
// removes a sibling the walk has not reached yet leaves it checkable (and it is freed only then).
// Every node that enters or leaves the scene walks its children so: the few that most nodes
// have are held without an allocation.
class HeldChildren {
public:
    // Filling a RefPtr takes the reference that keeps a child alive. The storage is one or the
    // other, never split: four children stay inline, five all go to the vector.
    explicit HeldChildren(const std::vector<Node*>& children) : _count(children.size()) {
        if (_count > kInline) {
            _spilled.assign(children.begin(), children.end());
            return;
        }
        for (std::size_t i = 0; i < _count; ++i) _inline[i] = RefPtr<Node>(children[i]);
    }
    // Uses the same test as the constructor, so it picks the storage that was filled.
    const RefPtr<Node>* begin() const { return _count > kInline ? _spilled.data() : _inline.data(); }
    const RefPtr<Node>* end() const { return begin() + _count; }

private:
    static constexpr std::size_t kInline = 4;
    std::size_t _count;
    std::array<RefPtr<Node>, kInline> _inline;
    std::vector<RefPtr<Node>> _spilled;
};

// In a range-for the returned object lives until the loop ends, and the references with it.
HeldChildren holdChildren(const std::vector<Node*>& children) { return HeldChildren(children); }

}  // namespace

Node::Node()
    : _actionManager(Director::getInstance()->getActionManager()),
      _scheduler(Director::getInstance()->getScheduler()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

// autorelease comes last: when init fails the node is not yet in any pool, so a plain delete is
// right. The caller keeps the node by retaining it or by adding it to a parent.
Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

Node::~Node() {
    // Children outlive nothing: detach them without running their exit hooks (we are not running).
    for (Node* child : _children) {
        // A child that somebody else still holds survives the release, so its link to this node
        // has to be cleared first.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // The managers know this node by its address, and the scheduled update captures `this`;
    // whatever stayed registered would call into freed memory.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
}

// ---- Children ---------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        logWarning("Node::addChild: null child ignored");
        return;
    }
    // A node has one parent at a time. To move it, remove it from the old parent first.
    if (child->_parent) {
        logWarning("Node::addChild: child already has a parent; ignored");
        return;
    }
    // Inserted before the hooks run, so onEnter already finds its parent and its z-order. Under a
    // parent that is not running, the hooks wait for the parent's own.
    insertChild(child, localZOrder);
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // Brings the child in line with what this node shows now; later changes reach it through the
    // update methods.
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the child is added, so its onEnter can already read the tag.
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // Balanced by the release in detachChild or in the destructor.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    if (!_children.empty()) {
        const Node* last = _children.back();
        // Comparing with the last child is enough, because the newcomer has the highest arrival
        // number. After z-orders 0 and 5, another 5 keeps the list sorted, while a 3 clears the
        // flag. A flag that is already false stays so.
        if (last->_localZOrder > localZOrder) _childrenSorted = false;
    }
    _children.push_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
    const auto it = std::find(_children.begin(), _children.end(), child);
    // A null pointer or a node from elsewhere is not found, and nothing happens.
    if (it == _children.end()) return;
    detachChild(child, static_cast<std::size_t>(it - _children.begin()), cleanup);
}

// Runs the exit hooks, the optional cleanup and then the removal, in that order, so the hooks
// still see the parent. `index` is only a hint for where the child was before the hooks ran.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The exit hooks may remove the child themselves (dropping our reference): keep it alive, and
    // leave the rest to whoever removed it.
    const RefPtr<Node> hold(child);
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
        if (child->_parent != this) return;
    }
    // Without cleanup the child keeps its actions and timers, paused by onExit, and they go on
    // when it enters again.
    if (cleanup) child->cleanup();
    // The exit hooks may have rearranged the children: find the child again.
    if (index >= _children.size() || _children[index] != child) {
        const auto it = std::find(_children.begin(), _children.end(), child);
        if (it == _children.end()) return;
        index = static_cast<std::size_t>(it - _children.begin());
    }
    // erase keeps the order of the others, so a sorted list stays sorted.
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // With several children of the same tag, one call removes just the first in list order.
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        logWarning("Node::removeChildByTag: node '%s' has no child with tag %d", _name.c_str(), tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        logWarning("Node::removeChildByName: node '%s' has no child named '%s'", _name.c_str(), name.c_str());
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Walk a snapshot; exit hooks may remove or add children.
    for (const RefPtr<Node>& child : holdChildren(_children)) {
        // Skips children that an earlier hook has already taken away. Those added during the walk
        // are not in the snapshot and stay.
        if (child->_parent == this) removeChild(child.get(), cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, so this node may be gone when the call returns;
    // no member may be used after it.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh number places the child after its siblings of equal z-order, even when the z-order
    // itself did not change. The sorting waits for the next visit.
    child->_orderOfArrival = nextOrderOfArrival();
    _childrenSorted = false;
}

void Node::setLocalZOrder(int localZOrder) {
    if (_parent) {
        // Goes through the parent because its list has to be marked unsorted.
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

// Arrival numbers are unique, so no two children compare equal and the unstable std::sort still
// gives one fixed order. As (z, arrival), the children (1,7), (0,9), (1,3) become (0,9), (1,3),
// (1,7). The list is sorted in place, so an index into it may mean another child afterwards.
void Node::sortAllChildren() {
    if (_childrenSorted) return;
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _childrenSorted = true;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

// Depth first: a match deep inside the first child wins over the second child itself. This node's
// own name is not tested.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// ---- Geometry ---------------------------------------------------------------------------------

void Node::setPosition(float x, float y) {
    // Setting the same value again keeps the cached matrix and does not call onTransformChanged.
    // The other geometry setters do the same.
    if (_position.x == x && _position.y == y) return;
    _position = {x, y};
    transformChanged();
}

void Node::getPosition(float* x, float* y) const {
    const Vec2& p = getPosition();
    // Either pointer may be null when the caller wants one coordinate.
    if (x) *x = p.x;
    if (y) *y = p.y;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    transformChanged();
}

// The anchor is a fraction of the content size: (0.5, 0.5) in a 100 by 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    transformChanged();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    // The size enters the matrix through the anchor, which moves in points when the size changes.
    transformChanged();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    // Each axis that changes reports separately, so onTransformChanged can run twice for one call.
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (_scaleX == scaleX) return;
    _scaleX = scaleX;
    transformChanged();
}

void Node::setScaleY(float scaleY) {
    if (_scaleY == scaleY) return;
    _scaleY = scaleY;
    transformChanged();
}

void Node::setRotation(float degrees) {
    if (_rotation == degrees) return;
    _rotation = degrees;
    transformChanged();
}

void Node::setSkewX(float degrees) {
    if (_skewX == degrees) return;
    _skewX = degrees;
    transformChanged();
}

void Node::setSkewY(float degrees) {
    if (_skewY == degrees) return;
    _skewY = degrees;
    transformChanged();
}

// ---- Transforms -------------------------------------------------------------------------------

void Node::transformChanged() {
    // Only this node's matrix is marked. World transforms are put together from the parents at
    // every request, so descendants need no mark. The flag is set before the hook, which therefore
    // gets the new matrix if it asks.
    _transformDirty = true;
    onTransformChanged();
}

AffineTransform Node::getNodeToParentTransform() const {
    // Drawing and hit tests ask every frame; most nodes have not moved since the last time.
    if (_transformDirty) {
        _nodeToParent = computeNodeToParentTransform();
        _transformDirty = false;
    }
    return _nodeToParent;
}

AffineTransform Node::computeNodeToParentTransform() const {
    // Order: move the anchor to the origin, scale, skew, rotate (clockwise), then translate.
    const Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(-anchor.x, -anchor.y);
    t = t.then(AffineTransform::scaling(_scaleX, _scaleY));
    if (_skewX != 0.0f || _skewY != 0.0f) {
        // The tangent grows without limit towards 90 degrees, so skews close to that stretch the
        // node enormously.
        const AffineTransform skew{1.0f, std::tan(radians(_skewY)), std::tan(radians(_skewX)), 1.0f, 0, 0};
        t = t.then(skew);
    }
    if (_rotation != 0.0f) t = t.then(AffineTransform::rotation(-radians(_rotation)));
    // The stored position, not the virtual getter: a subclass may report a logical position
    // while the engine places the node where Node::setPosition put it.
    Vec2 position = _position;
    // Unscaled, a 100 by 40 node with a centred anchor at position (200, 100) has its origin
    // corner at (150, 80); with the flag set, the corner is at (200, 100). Scaling and rotation
    // still turn about the anchor either way.
    if (_ignoreAnchorPointForPosition) position += anchor;
    return t.then(AffineTransform::translation(position.x, position.y));
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Innermost first: a point passes through this node, then its parent, up to the root. Only the
    // per-node matrices are cached, so the cost grows with the depth.
    for (const Node* p = _parent; p; p = p->_parent) t = t.then(p->getNodeToParentTransform());
    return t;
}

// A zero scale here or in an ancestor has no inverse, so points cannot be mapped back through it.
AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measured from the anchor: the world point where the anchor sits gives (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // In the parent's space, and from the content size alone: children that stick out are not
    // included.
    return getNodeToParentTransform().apply(Rect{0, 0, _contentSize.width, _contentSize.height});
}

// ---- Colour and opacity -----------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    _realColor = color;
    // The parent's displayed colour already contains its ancestors' colours, so one multiplication
    // covers the whole chain. White leaves the node's own colour as it is.
    const Color3B parentColor =
        (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::white();
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    const std::uint8_t parentOpacity =
        (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

// Animations set the same colour and opacity on every bone every frame. Children already hold
// what follows from the value shown (every change and every new child passes it on), so an
// unchanged value has nothing to pass on.
void Node::updateDisplayedColor(const Color3B& parentColor) {
    const Color3B displayed = multiply(_realColor, parentColor);
    if (displayed == _displayedColor) return;
    _displayedColor = displayed;
    if (_cascadeColor) applyCascadeColorToChildren();
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // Computed as int, so 255 * 255 does not overflow, and rounded down: 128 under a parent of 128
    // gives 64. A parent of 255 changes nothing.
    const auto displayed = static_cast<std::uint8_t>(_realOpacity * parentOpacity / 255);
    if (displayed == _displayedOpacity) return;
    _displayedOpacity = displayed;
    if (_cascadeOpacity) applyCascadeOpacityToChildren();
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    if (enabled) {
        applyCascadeColorToChildren();
    } else {
        // The children go back to their own colours, as if under a white parent; their real
        // colours were never overwritten.
        for (Node* child : _children) child->updateDisplayedColor(Color3B::white());
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    if (enabled) {
        applyCascadeOpacityToChildren();
    } else {
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::applyCascadeColorToChildren() {
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::applyCascadeOpacityToChildren() {
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

// ---- Lifecycle --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child that a hook adds here enters at once through
    // addChild.
    _running = true;
    resume();
    // Snapshot: an onEnter hook may add or remove siblings.
    for (const RefPtr<Node>& child : holdChildren(_children)) {
        // A child that a hook removed and added again has already entered through addChild; the
        // running check spares it a second onEnter.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
    // Called once the children have entered.
    if (_onEnterCallback) _onEnterCallback();
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : holdChildren(_children)) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : holdChildren(_children)) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Children leave first, then the node itself; the callback is the last word.
    retain();
    for (const RefPtr<Node>& child : holdChildren(_children)) {
        // A child that has already left does not exit twice.
        if (child->_parent == this && child->_running) child->onExit();
    }
    // The children are out by now; this silences the node's own timers, actions and listeners
    // until onEnter resumes them.
    pause();
    _running = false;
    if (_onExitCallback) {
        // Copy: the callback may replace itself.
        const auto callback = _onExitCallback;
        callback();
    }
    // Balances the retain above, which kept the node alive if a hook or the callback dropped the
    // last other reference. The node may be freed here, so nothing may follow.
    release();
}

// Ends actions, timers and listeners in the whole subtree, but leaves the children attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    for (const RefPtr<Node>& child : holdChildren(_children)) child->cleanup();
}

// Affects this node alone, not its children. The flag also makes actions and timers added from now
// on start paused.
void Node::pause() {
    _paused = true;
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

// `_paused` is a flag, not a count, so one resume undoes several pauses. onEnter calls this too,
// so a pause made before entering does not last.
void Node::resume() {
    _paused = false;
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

// ---- Actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        logWarning("Node::runAction: null action ignored");
        return nullptr;
    }
    // On a node that is paused or not running the action is added paused and waits for resume,
    // which onEnter calls.
    _actionManager->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
// Unlike the calls by tag, this passes no target: the action alone says what to remove.
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == _actionManager) return;
    // Must happen while the old manager is still set. Actions left there would keep pointing at
    // this node, and the destructor clears only the current manager.
    stopAllActions();
    _actionManager = manager;
}

// ---- Scheduling -------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds `this` without a reference; the destructor's unscheduling keeps it from
    // outliving the node. Paused follows the same rule as in runAction.
    _scheduler->scheduleUpdate(this, priority, !_running || _paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The key together with this node identifies the callback for unschedule and isScheduled.
    _scheduler->schedule(std::move(callback), this, interval, repeat, delay, !_running || _paused, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 means one call, made after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

// ---- Drawing ----------------------------------------------------------------------------------

AffineTransform Node::nodeToWorldForDrawing(const Renderer& renderer,
                                            const AffineTransform& parentToWorld) const {
    // Only vertices need world positions. Nodes that need a world rectangle while counting (a
    // scissor) ask getNodeToWorldTransform, so transforms of moved nodes stay uncomputed until
    // somebody asks.
    return renderer.needsVertices() ? getNodeToParentTransform().then(parentToWorld)
                                    : AffineTransform::identity();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, since the children are reached only from here.
    if (!_visible) return;
    const AffineTransform nodeToWorld = nodeToWorldForDrawing(renderer, parentToWorld);
    // Must precede the loops: the first one stops at the first child whose z-order is not
    // negative. With -2, -1, 0 and 3, two children are drawn beneath the node and two on top.
    sortAllChildren();
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, nodeToWorld);
}

// A plain node draws nothing itself and only groups its children.
void Node::draw(Renderer&, const AffineTransform&) {}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) return;
    // Timers are dropped from the old scheduler, not moved; whoever needs them has to schedule
    // them again.
    unscheduleAllCallbacks();
    _scheduler = scheduler;
}

}  // namespace engine
